#include <windows.h>

#include <cwchar>

#include "core/languages.h"
#include "core/utf16_windows.h"

namespace languages {

std::vector<std::string> wished() {
  ULONG count = 0, size = 0;
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0)
    return {};
  std::wstring buf(size, L'\0');
  if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, buf.data(), &size)) return {};
  // A list of tags ("de-DE"), each ended by a NUL, the whole by another.
  std::vector<std::string> out;
  for (const wchar_t* p = buf.c_str(); *p; p += std::wcslen(p) + 1)
    out.push_back(narrow(p, std::wcslen(p)));
  return out;
}

}  // namespace languages
