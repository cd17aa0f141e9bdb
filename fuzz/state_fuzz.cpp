// State files are read leniently: any bytes leave a usable record, and what is
// read writes back and reads again to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/app.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  state st;
  st.Root = "/default";
  decodeState(std::string_view(reinterpret_cast<const char*>(data), size), st);
  std::string text = encodeState(st);
  state again;
  if (decodeState(text, again)) std::abort();
  if (encodeState(again) != text) std::abort();
  return 0;
}
