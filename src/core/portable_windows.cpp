#include <windows.h>

#include <vector>

#include "core/paths.h"
#include "core/portable.h"
#include "core/utf16_windows.h"

namespace portable {

std::string exeDir() {
  // The buffer grows until the whole path fits (paths may pass MAX_PATH).
  std::vector<wchar_t> buf(MAX_PATH + 1);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
    if (n == 0) return "";
    if (n < buf.size()) return paths::dir(narrow(buf.data(), n));
    buf.resize(buf.size() * 2);
  }
}

}  // namespace portable
