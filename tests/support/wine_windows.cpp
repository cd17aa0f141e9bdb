#include <windows.h>

#include <iterator>

#include "wine.h"

namespace {

using VersionFn = const char*(__cdecl*)();

VersionFn wineVersionFn() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (!ntdll) return nullptr;
  return reinterpret_cast<VersionFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "wine_get_version")));
}

}  // namespace

bool underWine() {
  return wineVersionFn() != nullptr;
}

std::string wineVersion() {
  VersionFn f = wineVersionFn();
  return f ? f() : "";
}

std::string programDir() {
  wchar_t buf[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, buf, DWORD(std::size(buf)));
  std::wstring p(buf, n);
  size_t cut = p.find_last_of(L"\\/");
  p.resize(cut == std::wstring::npos ? 0 : cut);
  int len = WideCharToMultiByte(CP_UTF8, 0, p.data(), int(p.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, p.data(), int(p.size()), s.data(), len, nullptr, nullptr);
  return s;
}
