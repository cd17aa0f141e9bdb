// X11 and Wayland: SDL's reason names the call that failed.
#include "window/window_failure.h"

#include <SDL.h>

std::string windowFailure() {
  return SDL_GetError();
}
