// Release lists come from the network: any body gives a tag and a page or nothing,
// and a page the notice would open is only ever http or https.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/text.h"
#include "net/releases.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  auto [tag, page] = newer(body, "v0.4.0");
  if (tag == "v0.4.0") std::abort();  // an equal version is never news
  std::string head = text::lower(page.substr(0, 8));
  if (safeURL(page) && head.rfind("http://", 0) != 0 && head.rfind("https://", 0) != 0)
    std::abort();
  return 0;
}
