/*
 * Maps an archive entry's name to the path it is written to, and words why a name is too long.
 * entryPath goes through the name element by element, putting each to windowsReadsOtherwise on
 * Windows, then joins it to root and compares the result with root as text. nameTooLongAs measures
 * the raw name on its own; nothing here touches the disk.
 */
#include "net/entry_path.h"

#include <array>

#include "core/paths.h"
#include "core/translate.h"

bool windowsReadsOtherwise(std::string_view el) {
  // Left to the prefix check in entryPath; the trailing dot rule below would refuse them
  // otherwise.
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
  // Exactly four characters: "COM1" matches, "COM10" does not.
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '0' && stem[3] <= '9';
}

Result<std::string> entryPath(const std::string& root, std::string_view rest,
                              std::string_view name) {
  Result<std::string> r;
  std::string local(rest);
  bool windows = paths::sep == '\\';
  size_t start = 0;
  // Runs one step past the end, so the last element, which no separator closes, is checked too.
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
  // The separator belongs to the prefix: without it "../repo2/x" under "/b/repo" would pass as
  // inside.
  const std::string inside = root.ends_with(paths::sep) ? root : root + paths::sep;
  r.value = paths::join(root, local);
  if (!r.value.starts_with(inside)) {
    r.err = Error::make(std::string(name) + ": a path outside the folder");
    r.value.clear();
  }
  return r;
}

namespace {

// The UTF-16 units of UTF-8 text: one for every sequence, two for those of four bytes.
size_t utf16Units(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s) {
    // A continuation byte (10xxxxxx) belongs to a character already counted.
    if ((c & 0xC0) == 0x80) continue;
    n += (c & 0xF8) == 0xF0 ? 2 : 1;
  }
  return n;
}

}  // namespace

std::string nameTooLongAs(const std::string& root, std::string_view rest, bool windows) {
  size_t start = 0;
  for (size_t i = 0; i <= rest.size(); i++) {
    if (i < rest.size() && rest[i] != '/' && !(windows && rest[i] == '\\')) continue;
    // TRANSLATORS: why a source archive is refused ("its": the archive's).
    if (i - start > 255) return tr("one of its names has a part longer than 255 bytes");
    start = i + 1;
  }
  // The 1 added to either sum is the separator between root and rest.
  if (windows) {
    if (utf16Units(root) + 1 + utf16Units(rest) > 32767)
      // TRANSLATORS: why a source archive is refused (on Windows).
      return tr("one of its names makes a path longer than 32,767 characters");
  } else if (root.size() + 1 + rest.size() > 4095) {
    // TRANSLATORS: why a source archive is refused.
    return tr("one of its names makes a path longer than 4,095 bytes");
  }
  return "";
}

std::string nameTooLong(const std::string& root, std::string_view rest) {
  return nameTooLongAs(root, rest, paths::sep == '\\');
}
