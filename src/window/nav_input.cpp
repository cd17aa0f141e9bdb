/*
 * Turns SDL events into a queue of nav values, which take() hands over and empties. Key and button
 * presses go through two stateless mappings; stick motion goes through a remembered direction per
 * axis, so only a change of direction can queue something. Device events keep the map of open
 * controllers, keyed by instance id. Controller events need startPads to have succeeded first,
 * while keys work without it.
 */
#include "window/nav_input.h"

#include <cstdlib>
#include <string>
#include <utility>

namespace {

// The stick counts as pushed beyond this deflection, and as back in the middle
// below the second; in between it keeps its state, so a stick held near the
// threshold does not chatter.
constexpr int pushed = 16000, released = 8000;

bool keyNav(const SDL_KeyboardEvent& k, nav& out) {
  // Shift is left out of this mask because Shift+Tab needs it; Num Lock and Caps Lock do not block
  // a key either.
  if (k.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return false;
  switch (k.keysym.sym) {
    case SDLK_TAB:
      out = k.keysym.mod & KMOD_SHIFT ? nav::prev : nav::next;
      return true;
    case SDLK_LEFT:
      out = nav::left;
      return true;
    case SDLK_RIGHT:
      out = nav::right;
      return true;
    case SDLK_UP:
      out = nav::up;
      return true;
    case SDLK_DOWN:
      out = nav::down;
      return true;
    case SDLK_PAGEUP:
      out = nav::pageUp;
      return true;
    case SDLK_PAGEDOWN:
      out = nav::pageDown;
      return true;
    case SDLK_HOME:
      out = nav::home;
      return true;
    case SDLK_END:
      out = nav::end;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      out = nav::press;
      // out is already written when a repeat returns false, so a caller may use it only on true.
      return !k.repeat;
    case SDLK_ESCAPE:
      out = nav::back;
      return !k.repeat;
  }
  return false;
}

bool buttonNav(Uint8 button, nav& out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = nav::left;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = nav::right;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = nav::up;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = nav::down;
      return true;
    case SDL_CONTROLLER_BUTTON_A:
      out = nav::press;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = nav::back;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      out = nav::filterPrev;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      out = nav::filterNext;
      return true;
  }
  return false;
}

}  // namespace

NavInput::~NavInput() {
  // The controllers are closed while their subsystem is still running, so this loop has to stay
  // ahead of the quit.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void NavInput::startPads() {
  if (started_) return;
  // After a failed start started_ stays false: a later call tries again, and the destructor quits
  // nothing.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!started_) return;
  if (const char* v = std::getenv("ZEMBLO_VIRTUAL_PAD"); v && std::string(v) == "1")
    SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                              SDL_CONTROLLER_BUTTON_MAX, 0);
}

void NavInput::handle(const SDL_Event& e) {
  nav n;
  switch (e.type) {
    case SDL_KEYDOWN:
      if (keyNav(e.key, n)) navs_.push_back(n);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (buttonNav(e.cbutton.button, n)) navs_.push_back(n);
      break;
    case SDL_CONTROLLERAXISMOTION:
      stick(e.caxis.axis, e.caxis.value);
      break;
    case SDL_CONTROLLERDEVICEADDED:  // `which` is the device index here
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // SDL counts the opens of a controller, so closing a duplicate gives back only the extra
        // one and the entry in the map stays usable.
        if (!pads_.emplace(id, pad).second) SDL_GameControllerClose(pad);  // opened already
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:  // and the instance id here
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      break;
  }
}

void NavInput::stick(int axis, int value) {
  int* dir = axis == SDL_CONTROLLER_AXIS_LEFTX   ? &stickX_
             : axis == SDL_CONTROLLER_AXIS_LEFTY ? &stickY_
                                                 : nullptr;
  if (!dir) return;
  // From the middle, 17000 gives 1, 12000 then keeps 1, and 7000 gives 0. A jump from 20000 to
  // -20000 goes straight from 1 to -1.
  int now = value > pushed ? 1 : value < -pushed ? -1 : std::abs(value) < released ? 0 : *dir;
  if (now == *dir) return;
  *dir = now;
  // Coming back to the middle queues nothing, but storing the 0 first is what lets the next push
  // count again.
  if (now == 0) return;
  if (dir == &stickX_)
    navs_.push_back(now > 0 ? nav::right : nav::left);
  else
    navs_.push_back(now > 0 ? nav::down : nav::up);  // the stick's y grows downwards
}

std::vector<nav> NavInput::take() {
  return std::exchange(navs_, {});
}
