// What the window tells the desktop, and the desktop the window, where that goes
// through the window system's properties (X11): the window's class and icon, and
// the desktop's font resolution. Elsewhere (Windows, Wayland) these do nothing:
// Windows takes the executable's icon, and both report their own scale.
#pragma once

#include <string_view>
#include <vector>

struct SDL_Window;

// Sets the window's class (WM_CLASS: name and class alike; left alone when empty)
// and its icon (_NET_WM_ICON, from netWmIcon). Before the window is shown, since
// window managers read them when it appears.
void setWindowIdentity(SDL_Window* w, std::string_view windowClass);

// The X resource Xft.dpi of the window's display (the desktop's font resolution);
// 0 when there is none or the window is not an X11 window.
double xftDpi(SDL_Window* w);

// The value of _NET_WM_ICON for the embedded icon (embedded::icon): for each
// picture, smallest first, its width, its height, then its pixels row by row as
// ARGB, not premultiplied. Empty when the program carries no icon.
std::vector<unsigned long> netWmIcon();
