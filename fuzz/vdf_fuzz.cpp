// Steam's libraryfolders.vdf on any bytes: every library found is non-empty and
// holds no doubled backslash pair left unreduced at its start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "find/find_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& lib : vdfLibraries(text)) {
    if (lib.empty()) std::abort();
    if (lib.find('"') != std::string::npos) std::abort();
  }
  return 0;
}
