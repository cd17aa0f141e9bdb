#include "core/line_breaks.h"

#include <algorithm>
#include <string>

#include "core/graphemes.h"

namespace text {

std::vector<size_t> lineBreaks(std::string_view s) {
  std::string tailored(s);
  std::replace(tailored.begin(), tailored.end(), '\\', '/');
  std::vector<size_t> breaks = systemLineBreaks(tailored);
  std::vector<size_t> out;
  size_t cluster = 0;  // the start of the cluster at or after the last break looked at
  for (size_t b : breaks) {
    while (cluster < b) cluster = nextGrapheme(s, cluster);
    if (cluster == b && b < s.size()) out.push_back(b);
  }
  return out;
}

}  // namespace text
