#include "window/window_failure.h"

#include <SDL.h>

#include "core/utf16_windows.h"
#include "find/find_game.h"
#include "winapi.h"

namespace {

// The error that Wine's desktop records when it could load no display driver:
// the desktop window names its display device, whose key holds the error. ""
// on Windows and on a desktop that has a driver.
std::string desktopDriverError() {
  auto atom = ATOM(reinterpret_cast<UINT_PTR>(
      GetPropW(GetDesktopWindow(), L"__wine_display_device_guid")));
  wchar_t guid[64];
  UINT n = atom ? GlobalGetAtomNameW(atom, guid, 64) : 0;
  if (n == 0) return "";
  return regValue("HKLM\\System\\CurrentControlSet\\Control\\Video\\{" + narrow(guid, n) +
                  "}\\0000\\DriverError");
}

}  // namespace

std::string windowFailure() {
  const std::string refused = "Couldn't create window: ";
  // Wine's refusal sets no error of its own, or a misleading one from inside.
  std::string driver = desktopDriverError();
  if (!driver.empty()) return refused + "no display driver could be loaded: " + driver;
  std::string sdl = SDL_GetError();
  SetLastError(ERROR_SUCCESS);
  HWND w = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  DWORD code = GetLastError();
  if (w) {
    DestroyWindow(w);
    return sdl;  // a window can be made: what failed was a step of SDL's own
  }
  if (code != ERROR_SUCCESS) return refused + term::SystemMessage(code);
  return refused + "the system gave no reason";
}
