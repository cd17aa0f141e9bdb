/*
 * Works on paths as text, without looking at the disk. cleanAs does the main work: it sets the
 * volume aside, stacks the remaining elements as views into the caller's path and writes them out
 * again with one kind of separator. clean, joinList and dir end in it. The rules of both systems
 * are compiled everywhere and picked by a flag, which the functions for the running system fill
 * with kWindows.
 */
#include "core/paths.h"

namespace paths {
namespace {

bool isSep(char c, bool windows) { return c == '/' || (windows && c == '\\'); }

// Length of the volume name at the start of a Windows path: "C:" or a UNC
// prefix "\\host\share"; 0 for none.
size_t volumeLen(std::string_view p, bool windows) {
  if (!windows) return 0;
  if (p.size() >= 2 && p[1] == ':' &&
      ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z')))
    return 2;
  if (p.size() >= 5 && isSep(p[0], true) && isSep(p[1], true) && !isSep(p[2], true) &&
      p[2] != '.') {
    // Starts behind the two separators and the host's first character. A share must follow the
    // host, or there is no volume: "\\host\share\x" gives 12, "\\host\" gives 0.
    size_t n = 3;
    while (n < p.size() && !isSep(p[n], true)) n++;
    if (n + 1 < p.size() && !isSep(p[n + 1], true)) {
      n++;
      while (n < p.size() && !isSep(p[n], true)) n++;
      return n;
    }
  }
  return 0;
}

}  // namespace

std::string cleanAs(std::string_view path, bool windows) {
  const char s = windows ? '\\' : '/';
  size_t vol = volumeLen(path, windows);
  std::string volume(path.substr(0, vol));
  if (windows)
    for (char& c : volume)
      if (c == '/') c = '\\';
  std::string_view p = path.substr(vol);
  if (p.empty()) {
    // A bare drive gets a "." instead, since "C:" means the current folder of that drive, not its
    // root.
    if (vol > 1 && volume[1] != ':') return volume;  // UNC share root
    return volume + ".";
  }
  bool rooted = isSep(p[0], windows);
  std::vector<std::string_view> out;
  size_t dotdots = 0;  // leading ".." kept in a relative path
  size_t i = 0;
  while (i < p.size()) {
    while (i < p.size() && isSep(p[i], windows)) i++;
    size_t j = i;
    while (j < p.size() && !isSep(p[j], windows)) j++;
    std::string_view el = p.substr(i, j - i);
    i = j;
    if (el.empty() || el == ".") continue;
    if (el == "..") {
      // Only a real name can be taken back, not a kept "..": "../../x" pushes both, as out.size()
      // equals dotdots each time. In a rooted path a surplus ".." is dropped, so "/.." stays "/".
      if (out.size() > dotdots) {
        out.pop_back();
      } else if (!rooted) {
        out.push_back(el);
        dotdots++;
      }
      continue;
    }
    out.push_back(el);
  }
  std::string r = volume;
  if (rooted) r += s;
  for (size_t k = 0; k < out.size(); k++) {
    if (k) r += s;
    r += out[k];
  }
  // Reached by a relative path whose elements cancel out, such as "a/..".
  if (r == volume) r += ".";
  return r;
}

#ifdef _WIN32
static constexpr bool kWindows = true;
#else
static constexpr bool kWindows = false;
#endif

std::string clean(std::string_view p) { return cleanAs(p, kWindows); }

std::string joinList(const std::vector<std::string>& parts) {
  std::string r;
  bool any = false;
  for (const auto& part : parts) {
    // An empty part must not leave a separator behind: "" and "thing" would otherwise give the
    // absolute "/thing".
    if (part.empty()) continue;
    if (any) r += sep;
    r += part;
    any = true;
  }
  if (!any) return "";
  return clean(r);
}

std::string base(std::string_view p) {
  if (p.empty()) return ".";
  size_t vol = volumeLen(p, kWindows);
  p = p.substr(vol);
  while (!p.empty() && isSep(p.back(), kWindows)) p.remove_suffix(1);
  if (p.empty()) return std::string(1, sep);
  size_t i = p.size();
  while (i > 0 && !isSep(p[i - 1], kWindows)) i--;
  return std::string(p.substr(i));
}

std::string dir(std::string_view p) {
  size_t vol = volumeLen(p, kWindows);
  size_t i = p.size();
  while (i > vol && !isSep(p[i - 1], kWindows)) i--;
  // What is cut off ends in its separator, which clean removes unless it is the root: "/a/b/c"
  // gives "/a/b", "c" gives "." and "/" gives "/" again. Loops that climb with dir stop on that
  // repeat.
  return std::string(p.substr(0, vol)) + clean(p.substr(vol, i - vol));
}

std::string ext(std::string_view p) {
  for (size_t i = p.size(); i > 0; i--) {
    char c = p[i - 1];
    if (isSep(c, kWindows)) break;
    if (c == '.') return std::string(p.substr(i - 1));
  }
  return "";
}

std::string stem(std::string_view p) {
  std::string name = base(p);
  // A name whose only dot comes first is all extension, so ".profile" has an empty stem.
  return name.substr(0, name.size() - ext(name).size());
}

bool isAbs(std::string_view p) {
  if (!kWindows) return !p.empty() && p[0] == '/';
  size_t vol = volumeLen(p, true);
  if (vol == 0) return false;
  if (vol > 2) return true;  // UNC
  // "C:x" is relative to the current folder of the drive; only a separator after the volume makes
  // it absolute.
  return p.size() > vol && isSep(p[vol], true);
}

Error tooLarge(const std::string& p, size_t most) {
  return Error::make("read " + p + ": too large (more than " + std::to_string(most) + " bytes)");
}

std::string home() {
  std::string h = homeDir();
  return h.empty() ? "." : h;
}

}  // namespace paths
