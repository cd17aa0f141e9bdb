#include "window/x11_window_posix.h"

#include <SDL.h>
#include <SDL_syswm.h>

bool x11Window(SDL_Window* w, Display*& d, Window& win) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  d = info.info.x11.display;
  win = info.info.x11.window;
  return true;
}
