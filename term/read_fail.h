// How a started program's Read reports a failure on every system: the text in
// *err (when asked for) and -1 as the count.
#pragma once

#include <string>
#include <utility>

namespace term {

inline long ReadFailed(std::string* err, std::string text) {
  if (err) *err = std::move(text);
  return -1;
}

}  // namespace term
