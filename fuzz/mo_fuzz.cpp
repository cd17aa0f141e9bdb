// A translation catalog (.mo) on any bytes: the reader, its plural rule, and the
// translations it finds filled as formats with the program's kinds of argument.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/format_args.h"
#include "core/mo_catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Result<MoCatalog> c = MoCatalog::parse(bytes);
  const std::vector<FormatArg> args{"text", 42, uint64_t(7), 1.5};
  for (std::string_view english : {"Back", "Step %lld of %lld:  %s", "%d game", "a", ""}) {
    if (auto t = c.value.find(english)) (void)fillFormat(*t, args);
    for (uint64_t n : {0, 1, 2, 5, 11, 101, 1000000})
      if (auto t = c.value.findPlural(english, n)) (void)fillFormat(*t, args);
  }
  // The bytes as a format and as a plural rule too.
  (void)fillFormat(bytes, args);
  if (auto r = PluralRule::parse(bytes)) (void)r->form(size);
  return 0;
}
