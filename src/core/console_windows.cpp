#include "core/console.h"

#include <windows.h>
// After windows.h.
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <mutex>

#include "core/utf16_windows.h"
#include "winapi.h"

std::vector<std::string> commandWords(int argc, char** argv) {
  int n = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!words) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> out;
  for (int i = 0; i < n; i++) out.push_back(narrow(words[i], std::wcslen(words[i])));
  LocalFree(words);
  return out;
}

namespace {

bool unset(DWORD which) {
  HANDLE h = GetStdHandle(which);
  return h == nullptr || h == INVALID_HANDLE_VALUE;
}

}  // namespace

void useParentConsole() {
  bool out = unset(STD_OUTPUT_HANDLE), err = unset(STD_ERROR_HANDLE);
  if (!out && !err) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  FILE* f = nullptr;
  if (out) freopen_s(&f, "CONOUT$", "w", stdout);
  if (err) freopen_s(&f, "CONOUT$", "w", stderr);
}

void consoleForSetup() {
  static std::once_flag once;
  if (!term::UnderWine()) return;
  // The C runtime's streams keep the handles they started with.
  std::call_once(once, [] {
    FreeConsole();
    AllocConsole();
    // Wine shows the new console in a window of its own, over the installer's.
    if (HWND w = GetConsoleWindow()) ShowWindow(w, SW_HIDE);
  });
}
