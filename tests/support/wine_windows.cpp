/*
 * Finds Wine's version function in ntdll at run time, so the tests need no link to it, and takes
 * the program's folder from its module path.
 */
#include <windows.h>

#include <iterator>

#include "winapi.h"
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
  return term::UnderWine();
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
  // The separator goes too: C:\b\t.exe gives C:\b. Without a separator the result is empty.
  p.resize(cut == std::wstring::npos ? 0 : cut);
  return term::Narrow(p);
}
