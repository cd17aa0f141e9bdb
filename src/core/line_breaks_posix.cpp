#include <linebreak.h>

#include <mutex>

#include "core/line_breaks.h"
#include "core/text.h"

namespace text {

// libunibreak is given code points as this program decodes them (a byte that
// is no UTF-8 is U+FFFD): its own UTF-8 reader takes some broken sequences for
// characters, regional indicators among them, which would stop it.
std::vector<size_t> systemLineBreaks(std::string_view s) {
  static std::once_flag ready;
  std::call_once(ready, init_linebreak);
  std::vector<utf32_t> cps;
  std::vector<size_t> starts;
  for (size_t i = 0, n = 0; i < s.size(); i += n) {
    starts.push_back(i);
    cps.push_back(utf32_t(decode(s, i, n)));
  }
  std::vector<char> brks(cps.size());
  set_linebreaks_utf32(cps.data(), cps.size(), nullptr, brks.data());
  // brks[i] tells whether a line may break after character i.
  std::vector<size_t> out;
  for (size_t i = 0; i + 1 < cps.size(); i++)
    if (brks[i] == LINEBREAK_ALLOWBREAK || brks[i] == LINEBREAK_MUSTBREAK)
      out.push_back(starts[i + 1]);
  return out;
}

}  // namespace text
