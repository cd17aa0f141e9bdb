#include "core/line_breaks.h"

#include <algorithm>
#include <string>

#include "core/graphemes.h"

namespace text {

namespace {

// What the breakers are given in place of s, byte for byte as long: backslashes
// become solidi, and regional indicators (the halves of a flag) ideographs,
// which break around them as the rules break around a flag: libunibreak 1.1
// stops the program on a regional indicator (an assertion that predates their
// class) and older breakers, Wine's among them, never break between two
// flags. The grapheme check keeps a flag's halves together.
std::string tailored(std::string_view s) {
  std::string r(s);
  std::replace(r.begin(), r.end(), '\\', '/');
  for (size_t i = 0; i + 3 < r.size(); i++) {
    auto b = [&r, i](size_t k) { return static_cast<unsigned char>(r[i + k]); };
    if (b(0) == 0xF0 && b(1) == 0x9F && b(2) == 0x87 && b(3) >= 0xA6 && b(3) <= 0xBF)
      r.replace(i, 4, "\U00020000");
  }
  return r;
}

}  // namespace

std::vector<size_t> lineBreaks(std::string_view s) {
  std::vector<size_t> breaks = systemLineBreaks(tailored(s));
  std::vector<size_t> out;
  size_t cluster = 0;  // the start of the cluster at or after the last break looked at
  for (size_t b : breaks) {
    while (cluster < b) cluster = nextGrapheme(s, cluster);
    if (cluster == b && b < s.size()) out.push_back(b);
  }
  return out;
}

}  // namespace text
