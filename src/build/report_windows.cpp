/*
 * Supplies the Windows version and login name for the report, falling back to "Windows" and an
 * empty name when a call fails.
 */
#include <windows.h>

#include <cstdio>

#include "build/report.h"
#include "core/utf16_windows.h"

std::string systemVersion() {
  // GetVersionEx answers what the program's manifest declares; ntdll tells the truth.
  using Get = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  HMODULE nt = GetModuleHandleW(L"ntdll.dll");
  auto get = nt ? reinterpret_cast<Get>(reinterpret_cast<void*>(GetProcAddress(nt, "RtlGetVersion")))
                : nullptr;
  if (!get || get(&v) != 0) return "Windows";
  char buf[64];
  std::snprintf(buf, sizeof buf, "Windows %lu.%lu.%lu", v.dwMajorVersion, v.dwMinorVersion,
                v.dwBuildNumber);
  return buf;
}

std::string userName() {
  wchar_t buf[257];
  DWORD n = 257;
  if (!GetUserNameW(buf, &n) || n == 0) return "";
  // On success n counts the terminating null too: "Bo" gives 3, so two characters are converted.
  return narrow(buf, n - 1);
}
