// The error box on systems other than Windows: SDL's message box, skipped when
// there is no display (the message has already gone to the standard error stream).
#include <SDL.h>

#include <cstdlib>

#include "log.h"

void alert(const std::string& text) {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  if ((!x || !*x) && (!w || !*w)) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "zemblo installer", text.c_str(), nullptr);
}
