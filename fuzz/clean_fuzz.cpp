// Escape cleaning on any bytes: never grows beyond the cap on cursor-forward
// counts, cleaning clean text changes nothing it should not, and text cut
// anywhere cleans as it does whole once its unfinished tail is carried over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "term.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string out = term::Clean(in);
  // Each cursor-forward sequence is at least 3 bytes and gives at most 1000 spaces.
  if (out.size() > size * 334 + 1) std::abort();
  // Text without ESC only loses the CR of CR LF pairs.
  if (in.find('\x1b') == std::string_view::npos && out.size() > size) std::abort();
  // The first byte picks a cut in the rest: what comes before it, less its
  // unfinished tail (looked for with no limit on its length), cleans on its own.
  if (size > 1) {
    std::string_view s = in.substr(1);
    size_t cut = data[0] % (s.size() + 1);
    std::string_view first = s.substr(0, cut);
    size_t held = term::UnfinishedTail(first, s.size());
    std::string rest(first.substr(cut - held));
    rest.append(s.substr(cut));
    if (term::Clean(first.substr(0, cut - held)) + term::Clean(rest) != term::Clean(s))
      std::abort();
  }
  return 0;
}
