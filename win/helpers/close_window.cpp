// Test helper: asks a top-level window to close, as its close button does.
//   close-window TITLE   posts WM_CLOSE to the window whose title is exactly
//                        TITLE; exit code 0 when there was one, 1 otherwise.
#include <windows.h>
// shellapi.h builds on windows.h.
#include <shellapi.h>

int main() {
  int n = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &n);
  if (!args || n != 2) return 2;
  HWND w = FindWindowW(nullptr, args[1]);
  return w && PostMessageW(w, WM_CLOSE, 0, 0) ? 0 : 1;
}
