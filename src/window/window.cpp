// The SDL window: video and events only, input for the frame loop. The frame is
// painted straight into the window's own surface and only its damaged rectangles
// are pushed to the screen; where the window has more pixels than units, an
// accelerated renderer's streaming texture receives the damaged rectangles.
#define SDL_MAIN_HANDLED
#include "window/window.h"

#include <optional>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

#include "core/display.h"
#include "core/embedded.h"
#include "core/wake.h"
#include "ui/access_tree.h"
#include "ui/canvas.h"
#include "window/frame_loop.h"
#include "window/nav_input.h"
#include "window/window_access.h"
#include "window/window_desktop.h"
#include "window/window_failure.h"
#include "window/window_scale.h"
#include "window/window_title.h"

namespace {

// Taken while the program starts, for the first-frame measurement below.
const auto processStart = std::chrono::steady_clock::now();

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using Handle = std::unique_ptr<T, Deleter<T, Free>>;

struct SdlSession {
  SdlSession() { ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }
  ~SdlSession() { SDL_Quit(); }
  bool ok;
};

// The event that wakes a sleeping loop (wakeLoop), registered when the window opens.
Uint32 wakeType = Uint32(-1);

void pushWake() {
  SDL_Event e = {};
  e.type = wakeType;
  SDL_PushEvent(&e);
}

Error sdlError(const char* what) {
  return Error::make(std::string(what) + ": " + SDL_GetError());
}

class WindowPort : public Port {
 public:
  Error open(const std::string& title);

  bool closeRequested() override { return closing_ || stopSignalled(); }
  bool clicked() override { return down_; }
  void cursor(int& x, int& y) override;
  void setPointer(bool hand) override;
  void setTitle(const std::string& title) override;
  double scale() override;
  void waitUntil(Clock::time_point deadline) override;
  void waitForInput() override;
  void bind(Canvas& c, int w, int h) override;
  void present(const Canvas& c) override;
  void endTick() override { down_ = false; }
  std::vector<nav> navs() override { return nav_.take(); }
  bool held() override { return held_; }
  double wheel() override { return std::exchange(wheel_, 0); }
  void origin(int& x, int& y) override { SDL_GetWindowPosition(win_.get(), &x, &y); }
  // The accessible tree that takes the window's title.
  std::shared_ptr<AccessRecorder> access;
  SDL_Window* window() { return win_.get(); }

 private:
  void handle(const SDL_Event& e);
  void show();
  void takeDesktopScale();
  double pixelsPerUnit();
  void copyWhole(const Canvas& c);

  Handle<SDL_Window, SDL_DestroyWindow> win_;
  Handle<SDL_Renderer, SDL_DestroyRenderer> ren_;
  Handle<SDL_Texture, SDL_DestroyTexture> tex_;
  Handle<SDL_Cursor, SDL_FreeCursor> arrow_, hand_;
  NavInput nav_;  // keys and game controllers
  SDL_Surface* surface_ = nullptr;  // the window's own surface, while it is valid
  bool useSurface_ = false;         // no renderer: frames go to the window's surface
  int texW_ = 0, texH_ = 0;
  double desktopK_ = 1;  // the desktop's scale, where the window system reports none
  bool closing_ = false, down_ = false, handShown_ = false, presented_ = false;
  bool held_ = false;  // the left button, between its down and up events
  double wheel_ = 0;   // notches since the last tick, towards the end of a list
};

Error WindowPort::open(const std::string& title) {
  // Hidden until its class, icon and size are settled: window managers read them
  // when it appears.
  win_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, LW, LH,
                              SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!win_) return Error::make("window: " + windowFailure());
  setWindowTitle(win_.get(), title);
  setWindowIdentity(win_.get(), embedded::windowClass());
  // The frame is painted on the CPU; the software renderer only copies it to the
  // window, starts in a few milliseconds and loads no GL driver. Where the window
  // has more pixels than units (high-DPI displays that count in points) only an
  // accelerated renderer reaches every pixel, so that one is taken there.
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(win_.get(), &ww, &wh);
  SDL_GetWindowSizeInPixels(win_.get(), &pw, &ph);
  if (pw == ww) takeDesktopScale();
  SDL_ShowWindow(win_.get());
  // Elsewhere the frame is painted into the window's own surface, with no
  // renderer at all.
  useSurface_ = pw <= ww && SDL_GetWindowSurface(win_.get()) != nullptr;
  if (!useSurface_) {
    Uint32 kind = pw > ww ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE;
    ren_.reset(SDL_CreateRenderer(win_.get(), -1, kind));
    if (!ren_) ren_.reset(SDL_CreateRenderer(win_.get(), -1, 0));
    if (!ren_) return sdlError("renderer");
  }
  arrow_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW));
  hand_.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
  wakeType = SDL_RegisterEvents(1);
  if (wakeType != Uint32(-1)) setWaker(pushWake);
  return Error();
}

// Where the window system counts in pixels and reports no scale (X11), the
// desktop's own setting is the scale (GDK_SCALE, else Xft.dpi), as large as lets
// the window fit the screen's usable area, and the window grows by it.
void WindowPort::takeDesktopScale() {
  double k = desktopScale(std::getenv("GDK_SCALE"), xftDpi(win_.get()));
  SDL_Rect area{};
  int display = SDL_GetWindowDisplayIndex(win_.get());
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0) area = SDL_Rect{};
  desktopK_ = fitScale(k, LW, LH, area.w, area.h);
  if (desktopK_ == 1) return;
  SDL_SetWindowSize(win_.get(), int(LW * desktopK_), int(LH * desktopK_));
  SDL_SetWindowPosition(win_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// What the window system reports: pixels per unit of the window's size.
double WindowPort::pixelsPerUnit() {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(win_.get(), &ww, &wh);
  if (ren_)
    SDL_GetRendererOutputSize(ren_.get(), &dw, &dh);
  else
    SDL_GetWindowSizeInPixels(win_.get(), &dw, &dh);
  return ww > 0 && dw > 0 ? double(dw) / ww : 1;
}

double WindowPort::scale() {
  return pixelsPerUnit() * desktopK_;
}

void WindowPort::cursor(int& x, int& y) {
  if (SDL_GetMouseFocus() != win_.get()) {
    x = y = -1;
    return;
  }
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  double s = pixelsPerUnit();
  x = int(wx * s);
  y = int(wy * s);
}

void WindowPort::setTitle(const std::string& title) {
  setWindowTitle(win_.get(), title);
  if (access) access->setTitle(title);
}

void WindowPort::setPointer(bool hand) {
  if (hand == handShown_) return;
  SDL_Cursor* c = hand ? hand_.get() : arrow_.get();
  if (c) SDL_SetCursor(c);
  handShown_ = hand;
}

void WindowPort::handle(const SDL_Event& e) {
  nav_.handle(e);
  if (e.type == SDL_QUIT) closing_ = true;
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) down_ = held_ = true;
  if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) held_ = false;
  if (e.type == SDL_MOUSEWHEEL) {
    // Wheels turn in notches, touchpads in fractions; up (away from the user) is
    // positive, unless the system flips it.
    double y = e.wheel.preciseY;
    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
    wheel_ -= y;
  }
  if (e.type != SDL_WINDOWEVENT) return;
  if (e.window.event == SDL_WINDOWEVENT_CLOSE) closing_ = true;
  if (e.window.event == SDL_WINDOWEVENT_EXPOSED) show();
  // A new size or another screen: the window's surface is made anew (and painted
  // whole) at the next frame.
  if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
      e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
    surface_ = nullptr;
}

void WindowPort::waitForInput() {
  SDL_Event e;
  // With a controller plugged in SDL cannot block on the window system (it polls
  // every millisecond): the loop keeps ticking then. With none, controllers are
  // looked for while events are read: once a second, so that one plugged in
  // while the window sleeps is found.
  if (SDL_NumJoysticks() == 0) {
    bool got = SDL_WasInit(SDL_INIT_GAMECONTROLLER) ? SDL_WaitEventTimeout(&e, 1000)
                                                   : SDL_WaitEvent(&e);
    if (got) handle(e);
  }
  while (SDL_PollEvent(&e)) handle(e);
}

void WindowPort::bind(Canvas& c, int w, int h) {
  if (!useSurface_) {
    c.resize(w, h);
    return;
  }
  if (!surface_) {
    surface_ = SDL_GetWindowSurface(win_.get());
    c.repaintAll();
  }
  // Painted in place when the surface holds the canvas's pixel layout (32-bit
  // xRGB, as X11 and Windows give); otherwise apart, and copied when presented.
  const SDL_PixelFormat* f = surface_ ? surface_->format : nullptr;
  if (f && surface_->w == w && surface_->h == h && f->BytesPerPixel == 4 &&
      f->Rmask == 0xff0000 && f->Gmask == 0xff00 && f->Bmask == 0xff && !SDL_MUSTLOCK(surface_))
    c.target(static_cast<uint8_t*>(surface_->pixels), w, h, surface_->pitch);
  else
    c.resize(w, h);
}

void WindowPort::waitUntil(Clock::time_point deadline) {
  SDL_Event e;
  // With a controller plugged in SDL cannot block on the window system: it waits
  // by polling every millisecond. Input is only taken at ticks, so sleeping to
  // the tick costs less and loses nothing.
  if (SDL_NumJoysticks() > 0) std::this_thread::sleep_until(deadline);
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    if (SDL_WaitEventTimeout(&e, int(left))) handle(e);
  }
  while (SDL_PollEvent(&e)) handle(e);
}

void WindowPort::present(const Canvas& c) {
  std::vector<SDL_Rect> rects;
  for (const Canvas::Rect& r : c.damage()) rects.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
  if (useSurface_) {
    if (!surface_) return;
    if (c.data() == surface_->pixels) {
      SDL_UpdateWindowSurfaceRects(win_.get(), rects.data(), int(rects.size()));
    } else {
      copyWhole(c);
      SDL_UpdateWindowSurface(win_.get());
    }
  } else {
    bool made = false;
    if (!tex_ || texW_ != c.width() || texH_ != c.height()) {
      tex_.reset(SDL_CreateTexture(ren_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, c.width(), c.height()));
      texW_ = c.width();
      texH_ = c.height();
      made = true;
    }
    if (!tex_) return;
    if (made) rects.assign(1, SDL_Rect{0, 0, c.width(), c.height()});
    for (const SDL_Rect& r : rects)
      SDL_UpdateTexture(tex_.get(), &r, c.data() + size_t(r.y) * size_t(c.stride()) + size_t(r.x) * 4,
                        c.stride());
    show();
  }
  if (presented_) return;
  presented_ = true;
  // ZEMBLO_FIRST_FRAME_EXIT=1 (start-up benchmark): print the time from start-up to
  // this first present and end the process at once.
  if (const char* v = std::getenv("ZEMBLO_FIRST_FRAME_EXIT"); v && std::string(v) == "1") {
    std::chrono::duration<double, std::milli> ms = Clock::now() - processStart;
    std::printf("first frame %.1f ms\n", ms.count());
    std::fflush(stdout);
    std::_Exit(0);
  }
  nav_.startPads();  // only now: joystick start-up can stall
}

// A canvas painted apart from the window's surface: the whole frame, scaled to it.
void WindowPort::copyWhole(const Canvas& c) {
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(c.data()), c.width(), c.height(), 32, c.stride(), SDL_PIXELFORMAT_ARGB8888);
  if (!src) return;
  SDL_BlitScaled(src, nullptr, surface_, nullptr);
  SDL_FreeSurface(src);
}

void WindowPort::show() {
  if (useSurface_) {
    if (surface_) SDL_UpdateWindowSurface(win_.get());
    return;
  }
  if (!tex_) return;
  SDL_RenderClear(ren_.get());
  SDL_RenderCopy(ren_.get(), tex_.get(), nullptr, nullptr);
  SDL_RenderPresent(ren_.get());
}

Error runWindow(App& app, const std::string& title) {
  SDL_SetMainReady();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the software renderer stays off GL
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");       // Windows: units in points, as elsewhere
  SdlSession sdl;
  if (!sdl.ok) return sdlError("video");
  // Where no display answers, SDL falls back to drivers that draw into memory:
  // the program would then run on with nobody to see it (the screenshot tour
  // needs no one to see it).
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked) &&
      app.shots.empty())
    return Error::make("no display: none of the window systems answered (" + driver +
                       " is all that is left)");
  WindowPort port;
  if (Error err = port.open(title)) return err;
  app.host = &port;
  // Screen readers, until the window closes: the tree takes the window's title.
  port.access = std::make_shared<AccessRecorder>();
  port.access->setTitle(title);
  std::optional<WindowAccess> access(std::in_place, port.window(), app, port.access);
  // The X11 clipboard is served by the window's own event loop while it runs.
  app.toClipboard = [](const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
  };
  runTicks(app, port);
  access.reset();
  app.access = nullptr;
  app.toClipboard = nullptr;
  app.host = nullptr;
  setWaker(nullptr);
  return Error();
}

}  // namespace

Error checkDisplay(bool shots) {
  if (shots || haveDisplay()) return Error();
  return Error::make(
      "no display: the window needs an X11 or Wayland display, and neither DISPLAY nor "
      "WAYLAND_DISPLAY is set");
}

Error runLoop(App& app, const std::string& title) {
  watchSignals();
  if (Error e = checkDisplay(!app.shots.empty())) return e;
  if (!haveDisplay()) {
    HeadlessPort port;
    app.host = &port;
    runTicks(app, port);
    app.host = nullptr;
    return Error();
  }
  return runWindow(app, title);
}
