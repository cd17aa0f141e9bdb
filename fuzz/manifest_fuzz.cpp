// Manifests come from the network in the all-games launcher: any bytes must decode
// to a record or an error, and the record's operations must hold up.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "find/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto r = loadManifest(std::string_view(reinterpret_cast<const char*>(data), size));
  const manifest& m = r.value;
  (void)m.name();
  (void)m.filesText();
  (void)m.picked({"a", "b"});
  (void)perOS(m.Setup);
  (void)perOS(m.Note);
  return 0;
}
