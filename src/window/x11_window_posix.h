// The X11 display and window behind an SDL window, for the properties that the
// window sets or reads itself (class, icon, title, the accessibility bus).
#pragma once

#include <X11/Xlib.h>

struct SDL_Window;

// False when w is not an X11 window (Wayland, or no window at all).
bool x11Window(SDL_Window* w, Display*& d, Window& win);
