// UI Automation for the SDL window: SDL owns the window procedure, so the window
// is subclassed and WM_GETOBJECT asked for the UI Automation root is answered
// with the window's provider; every other message goes on to SDL's procedure.
#include <SDL.h>
#include <SDL_syswm.h>

#include "app/app.h"
#include "core/wake.h"
#include "ui/uia_provider_windows.h"
#include "window/window_access.h"

namespace {

// The window property that holds the state of a subclassed window.
constexpr wchar_t stateProp[] = L"zemblo.access";

LRESULT CALLBACK accessProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);

HWND hwndOf(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return w && SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_WINDOWS
             ? info.info.win.window
             : nullptr;
}

}  // namespace

struct WindowAccess::State {
  HWND hwnd = nullptr;
  WNDPROC sdlProc = nullptr;
  App* app = nullptr;
  std::shared_ptr<AccessRecorder> tree;
  std::shared_ptr<UiaWindow> uia;  // from a reader's first question on

  // A reader asks for the first time: the frames record the tree from now on,
  // and the loop wakes to draw the first one (a provider waits for it).
  void start() {
    auto& rec = tree;
    uia = std::make_shared<UiaWindow>(hwnd, rec, postTo(*app));
    std::weak_ptr<UiaWindow> w = uia;
    rec->onPublish = [w] {
      if (auto u = w.lock()) u->published();
    };
    app->access = rec;
    wakeLoop();
  }
};

namespace {

LRESULT CALLBACK accessProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* s = static_cast<WindowAccess::State*>(GetPropW(h, stateProp));
  if (!s) return DefWindowProcW(h, msg, wp, lp);
  if (msg == WM_GETOBJECT && static_cast<LONG>(lp) == uia::rootObjectId) {
    if (!s->uia) s->start();
    IRawElementProviderSimple* root = s->uia->root();
    LRESULT r = UiaReturnRawElementProvider(h, wp, lp, root);
    root->Release();
    return r;
  }
  return CallWindowProcW(s->sdlProc, h, msg, wp, lp);
}

}  // namespace

WindowAccess::WindowAccess(SDL_Window* w, App& app, std::shared_ptr<AccessRecorder> tree)
    : s_(std::make_unique<State>()) {
  s_->tree = std::move(tree);
  s_->hwnd = hwndOf(w);
  s_->app = &app;
  if (!s_->hwnd || !SetPropW(s_->hwnd, stateProp, s_.get())) return;
  s_->sdlProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(s_->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&accessProc)));
  if (!s_->sdlProc) RemovePropW(s_->hwnd, stateProp);
}

WindowAccess::~WindowAccess() {
  if (!s_->sdlProc) return;
  SetWindowLongPtrW(s_->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_->sdlProc));
  RemovePropW(s_->hwnd, stateProp);
  if (!s_->uia) return;
  // Providers still held by readers answer "not available" from now on.
  s_->uia->close();
  UiaReturnRawElementProvider(s_->hwnd, 0, 0, nullptr);
  if (s_->app->access) s_->app->access->onPublish = nullptr;  // the window's loop drops it next
}
