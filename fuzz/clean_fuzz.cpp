// Escape cleaning on any bytes: never grows beyond the cap on cursor-forward
// counts, and cleaning clean text changes nothing it should not.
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
  return 0;
}
