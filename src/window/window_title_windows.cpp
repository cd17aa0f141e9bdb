// The window title on Windows: SDL sets it through the wide-character API.
#include <SDL.h>

#include "window/window_title.h"

void setWindowTitle(SDL_Window* w, const std::string& title) {
  SDL_SetWindowTitle(w, title.c_str());
}
