// The error box on Windows.
#include <windows.h>

#include "log.h"

namespace {

std::wstring widen(const std::string& s) {
  // MultiByteToWideChar fails on a zero length, so empty text returns early.
  if (s.empty()) return L"";
  // This call only measures; given an explicit length, n counts no terminating zero.
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

}  // namespace

void alert(const std::string& text) {
  MessageBoxW(nullptr, widen(text).c_str(), L"zemblo installer", MB_ICONERROR);
}
