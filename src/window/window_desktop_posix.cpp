// X11: the window's class and icon are properties that window managers read when
// the window appears; Xft.dpi is in the display's resource database (the
// RESOURCE_MANAGER property of the root window, which desktops set from their
// font scaling). Other window systems get nothing here.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <string>

#include "window/window_desktop.h"

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include "window/x11_window_posix.h"

void setWindowIdentity(SDL_Window* w, std::string_view windowClass) {
  Display* d = nullptr;
  Window win = 0;
  if (!x11Window(w, d, win)) return;
  if (!windowClass.empty()) {
    std::string name(windowClass);
    XClassHint hint{name.data(), name.data()};
    XSetClassHint(d, win, &hint);
  }
  std::vector<unsigned long> icon = netWmIcon();
  if (!icon.empty())
    XChangeProperty(d, win, XInternAtom(d, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), int(icon.size()));
  XFlush(d);
}

double xftDpi(SDL_Window* w) {
  Display* d = nullptr;
  Window win = 0;
  if (!x11Window(w, d, win)) return 0;
  const char* resources = XResourceManagerString(d);
  if (!resources) return 0;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources);
  if (!db) return 0;
  char* type = nullptr;
  XrmValue value{};
  double dpi = 0;
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
    dpi = std::strtod(value.addr, nullptr);
  XrmDestroyDatabase(db);
  return dpi;
}

#else

void setWindowIdentity(SDL_Window*, std::string_view) {}

double xftDpi(SDL_Window*) {
  return 0;
}

#endif
