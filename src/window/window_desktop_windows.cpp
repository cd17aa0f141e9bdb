// Windows: the window's icon is the executable's icon resource, and the system
// reports the display's scale itself.
#include "window/window_desktop.h"

void setWindowIdentity(SDL_Window*, std::string_view) {}

double xftDpi(SDL_Window*) {
  return 0;
}
