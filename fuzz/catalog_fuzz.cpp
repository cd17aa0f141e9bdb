// The catalog reader on any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/app.h"

// Loads the input as a catalog, then walks the entries without checking for an error, so even
// rejected bytes must leave an iterable value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto r = loadCatalog(std::string_view(reinterpret_cast<const char*>(data), size));
  size_t n = 0;
  for (const entry& e : r.value) n += e.Repo.size() + e.Title.size() + e.Platform.size();
  (void)n;
  return 0;
}
