/*
 * Converts text through term's functions; narrow needs no NUL, since find stops at n.
 */
#include "core/utf16_windows.h"

#include <algorithm>

#include "winapi.h"

std::wstring widen(std::string_view s) {
  return term::Widen(s);
}

std::string narrow(const wchar_t* s, size_t n) {
  return term::Narrow(std::wstring_view(s, size_t(std::find(s, s + n, L'\0') - s)));
}
