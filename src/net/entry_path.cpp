#include "net/entry_path.h"

#include <array>

#include "core/paths.h"

bool windowsReadsOtherwise(std::string_view el) {
  if (el.empty() || el == "." || el == "..") return false;
  if (el.back() == '.' || el.back() == ' ') return true;
  if (el.find(':') != std::string_view::npos) return true;
  // Device names, with any extension: "nul.txt" is the device NUL too.
  std::string stem(el.substr(0, el.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
  static const std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
  for (std::string_view d : plain)
    if (stem == d) return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '0' && stem[3] <= '9';
}

Result<std::string> entryPath(const std::string& root, std::string_view rest,
                              std::string_view name) {
  Result<std::string> r;
  std::string local(rest);
  bool windows = paths::sep == '\\';
  size_t start = 0;
  for (size_t i = 0; i <= local.size(); i++) {
    bool end = i == local.size() || local[i] == '/' || (windows && local[i] == '\\');
    if (!end) continue;
    if (windows && windowsReadsOtherwise(std::string_view(local).substr(start, i - start))) {
      r.err = Error::make(std::string(name) + ": a name Windows cannot use");
      return r;
    }
    if (i < local.size()) local[i] = paths::sep;
    start = i + 1;
  }
  const std::string inside = root.ends_with(paths::sep) ? root : root + paths::sep;
  r.value = paths::join(root, local);
  if (!r.value.starts_with(inside)) {
    r.err = Error::make(std::string(name) + ": a path outside the folder");
    r.value.clear();
  }
  return r;
}
