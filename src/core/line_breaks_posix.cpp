#include <linebreak.h>

#include <mutex>
#include <string>

#include "core/line_breaks.h"

namespace text {

namespace {

// libunibreak 1.1 stops the program on a regional indicator (the halves of a
// flag: an assertion that predates their class). An ideograph breaks around it
// as the rules break around a flag; the grapheme check keeps the flag's two
// halves together. Both are four bytes long, so the offsets stay.
std::string withoutRegionalIndicators(std::string_view s) {
  std::string r(s);
  for (size_t i = 0; i + 3 < r.size(); i++) {
    if (static_cast<unsigned char>(r[i]) == 0xF0 && static_cast<unsigned char>(r[i + 1]) == 0x9F &&
        static_cast<unsigned char>(r[i + 2]) == 0x87 &&
        static_cast<unsigned char>(r[i + 3]) >= 0xA6 &&
        static_cast<unsigned char>(r[i + 3]) <= 0xBF)
      r.replace(i, 4, "\U00020000");
  }
  return r;
}

}  // namespace

std::vector<size_t> systemLineBreaks(std::string_view s) {
  static std::once_flag ready;
  std::call_once(ready, init_linebreak);
  std::string safe = withoutRegionalIndicators(s);
  std::vector<char> brks(safe.size());
  set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(safe.data()), safe.size(), nullptr,
                      brks.data());
  // brks[i] tells whether a line may break after the character whose last byte is s[i].
  std::vector<size_t> out;
  for (size_t i = 0; i + 1 < safe.size(); i++)
    if (brks[i] == LINEBREAK_ALLOWBREAK || brks[i] == LINEBREAK_MUSTBREAK) out.push_back(i + 1);
  return out;
}

}  // namespace text
