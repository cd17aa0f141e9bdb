// The window title on systems other than Windows. Under X11, SDL writes WM_NAME
// as the title converted to the C library's character set (which is ASCII until
// the program sets a locale) and _NET_WM_NAME only where that locale can convert
// it; so both properties are written again here, from the UTF-8 title alone.
#include <SDL.h>
#include <SDL_syswm.h>

#include "window/window_title.h"

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xatom.h>

#include "window/x11_window_posix.h"

namespace {

void put(Display* d, Window w, Atom property, Atom type, const std::string& bytes) {
  XChangeProperty(d, w, property, type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
}

void setX11Title(SDL_Window* win, const std::string& title) {
  Display* d = nullptr;
  Window w = 0;
  if (!x11Window(win, d, w)) return;
  put(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), title);
  std::string plain;
  if (latin1(title, plain))
    put(d, w, XA_WM_NAME, XA_STRING, plain);
  else
    put(d, w, XA_WM_NAME, XInternAtom(d, "COMPOUND_TEXT", False), compoundText(title));
  XFlush(d);
}

}  // namespace
#endif

void setWindowTitle(SDL_Window* w, const std::string& title) {
  SDL_SetWindowTitle(w, title.c_str());
#ifdef SDL_VIDEO_DRIVER_X11
  setX11Title(w, title);
#endif
}
