#include <linebreak.h>

#include <mutex>

#include "core/line_breaks.h"

namespace text {

std::vector<size_t> systemLineBreaks(std::string_view s) {
  static std::once_flag ready;
  std::call_once(ready, init_linebreak);
  std::vector<char> brks(s.size());
  set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(s.data()), s.size(), nullptr, brks.data());
  // brks[i] tells whether a line may break after the character whose last byte is s[i].
  std::vector<size_t> out;
  for (size_t i = 0; i + 1 < s.size(); i++)
    if (brks[i] == LINEBREAK_ALLOWBREAK || brks[i] == LINEBREAK_MUSTBREAK) out.push_back(i + 1);
  return out;
}

}  // namespace text
