/*
 * Converts strings between UTF-8 and UTF-16, each with one call that measures and a second that
 * fills.
 */
#include "utf16_windows.h"

#include <windows.h>

std::wstring widen(std::string_view s) {
  if (s.empty()) return L"";
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

std::string narrow(const wchar_t* s, size_t n) {
  // n is an upper bound: with n = 4, L"ab\0c" gives "ab".
  size_t len = 0;
  while (len < n && s[len] != L'\0') len++;
  if (len == 0) return "";
  int m = WideCharToMultiByte(CP_UTF8, 0, s, int(len), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(m), '\0');
  WideCharToMultiByte(CP_UTF8, 0, s, int(len), out.data(), m, nullptr, nullptr);
  return out;
}
