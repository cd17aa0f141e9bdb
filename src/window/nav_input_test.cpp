/*
 * Checks the translation of input to navigation at two levels. The table tests build SDL events by
 * hand and pass them straight to handle, so they need neither a window nor a device. The last test
 * runs the whole path instead: startPads plugs in SDL's virtual controller, its changes travel
 * through SDL's event queue, and pumpUntil feeds them to the NavInput until the expected state is
 * reached or time runs out.
 */
#include "window/nav_input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "test_env.h"

namespace {

// Builds a key press with every other field zeroed. The default arguments give a first press
// without modifiers; repeat = 1 stands for the key being held.
SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event keyUp(SDL_Keycode sym) {
  // Differs from a press in type and state only, so a case that uses it shows that releasing a
  // mapped key queues nothing.
  SDL_Event e = key(sym);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  return e;
}

SDL_Event button(Uint8 b, Uint32 type = SDL_CONTROLLERBUTTONDOWN) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.button = b;
  // Keeps state in step with the type, as in a real event, although handle itself tells a press
  // from a release by the type.
  e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event stick(Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

TEST(NavInput, KeysAndControllerButtons) {
  struct Case {
    const char* name;
    SDL_Event e;
    std::vector<nav> navs;
  };
  // An empty list means that the event must queue nothing. Keypad Enter carries KMOD_NUM to show
  // that Num Lock, unlike Ctrl or Alt, does not block a key.
  const Case cases[] = {
      {"Tab", key(SDLK_TAB), {nav::next}},
      {"Shift+Tab", key(SDLK_TAB, KMOD_LSHIFT), {nav::prev}},
      {"held Tab repeats", key(SDLK_TAB, KMOD_NONE, 1), {nav::next}},
      {"Alt+Tab is the desktop's", key(SDLK_TAB, KMOD_LALT), {}},
      {"Ctrl+Right is not ours", key(SDLK_RIGHT, KMOD_RCTRL), {}},
      {"left", key(SDLK_LEFT), {nav::left}},
      {"right", key(SDLK_RIGHT), {nav::right}},
      {"up", key(SDLK_UP), {nav::up}},
      {"held down repeats", key(SDLK_DOWN, KMOD_NONE, 1), {nav::down}},
      {"Enter", key(SDLK_RETURN), {nav::press}},
      {"keypad Enter", key(SDLK_KP_ENTER, KMOD_NUM), {nav::press}},
      {"Space", key(SDLK_SPACE), {nav::press}},
      {"held Enter presses once", key(SDLK_RETURN, KMOD_NONE, 1), {}},
      {"Escape", key(SDLK_ESCAPE), {nav::back}},
      {"held Escape once", key(SDLK_ESCAPE, KMOD_NONE, 1), {}},
      {"Page Up", key(SDLK_PAGEUP), {nav::pageUp}},
      {"held Page Down repeats", key(SDLK_PAGEDOWN, KMOD_NONE, 1), {nav::pageDown}},
      {"Home", key(SDLK_HOME), {nav::home}},
      {"End", key(SDLK_END), {nav::end}},
      {"Ctrl+End is not ours", key(SDLK_END, KMOD_LCTRL), {}},
      {"a key going up", keyUp(SDLK_RETURN), {}},
      {"another key", key(SDLK_a), {}},
      {"D-pad left", button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), {nav::left}},
      {"D-pad right", button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), {nav::right}},
      {"D-pad up", button(SDL_CONTROLLER_BUTTON_DPAD_UP), {nav::up}},
      {"D-pad down", button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), {nav::down}},
      {"A", button(SDL_CONTROLLER_BUTTON_A), {nav::press}},
      {"B", button(SDL_CONTROLLER_BUTTON_B), {nav::back}},
      {"left shoulder", button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), {nav::filterPrev}},
      {"right shoulder", button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), {nav::filterNext}},
      {"A going up", button(SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLERBUTTONUP), {}},
      {"Start", button(SDL_CONTROLLER_BUTTON_START), {}},
  };
  for (const Case& c : cases) {
    // A new NavInput for each case keeps leftovers of one case out of the next.
    NavInput in;
    in.handle(c.e);
    EXPECT_EQ(in.take(), c.navs) << c.name;
    EXPECT_EQ(in.take(), std::vector<nav>{}) << c.name << ": taken once";
  }
}

TEST(NavInput, TheLeftStickMovesOncePerPush) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<nav> navs;
  };
  const Uint8 x = SDL_CONTROLLER_AXIS_LEFTX, y = SDL_CONTROLLER_AXIS_LEFTY;
  // The values lie on either side of the limits 16000 and 8000: 15000 is too small for a push,
  // 12000 keeps the direction, and 7000 ends it so that the next 17000 counts anew.
  const Case cases[] = {
      {"right, held, back", {stick(x, 20000), stick(x, 32767), stick(x, 0)}, {nav::right}},
      {"left", {stick(x, -20000)}, {nav::left}},
      {"down (y grows downwards)", {stick(y, 20000)}, {nav::down}},
      {"up", {stick(y, -32768)}, {nav::up}},
      {"a small push is nothing", {stick(x, 15000), stick(y, -15000)}, {}},
      // Between the two thresholds the stick keeps its state: no chatter.
      {"wobbling near the edge", {stick(x, 17000), stick(x, 12000), stick(x, 17000)}, {nav::right}},
      {"pushed twice",
       {stick(x, 17000), stick(x, 7000), stick(x, 17000)},
       {nav::right, nav::right}},
      {"flicked across", {stick(x, 20000), stick(x, -20000)}, {nav::right, nav::left}},
      {"both axes", {stick(x, 20000), stick(y, 20000)}, {nav::right, nav::down}},
      {"the right stick is not ours", {stick(SDL_CONTROLLER_AXIS_RIGHTX, 30000)}, {}},
      {"nor the triggers", {stick(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000)}, {}},
  };
  for (const Case& c : cases) {
    NavInput in;
    // The events of one case share one NavInput, since each result depends on the direction the
    // earlier events left behind.
    for (const SDL_Event& e : c.events) in.handle(e);
    EXPECT_EQ(in.take(), c.navs) << c.name;
  }
}

}  // namespace

namespace {

// Hands SDL's pending events to in until `done` holds (10 seconds at most).
bool pumpUntil(NavInput& in, const std::function<bool()>& done) {
  return waitFor(
      [&] {
        // The queue is drained before done is asked, so the condition sees the effect of all
        // events pending in this round.
        SDL_Event e;
        while (SDL_PollEvent(&e)) in.handle(e);
        return done();
      },
      std::chrono::seconds(10));
}

// SDL's own virtual controller, plugged in and pulled out while the input runs.
TEST(NavInput, AControllerPluggedInWhileRunningIsOpenedAndHeard) {
  ScopedEnv env;
  // Has to be set before startPads, which reads the variable only while it starts the subsystem.
  env.set("ZEMBLO_VIRTUAL_PAD", "1");  // startPads plugs in a virtual controller
  NavInput in;
  in.startPads();
  // startPads returns nothing, so SDL is asked whether the subsystem came up.
  ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
  // Plugging in only queues a device event; the controller is opened once handle gets that event,
  // hence the pumping.
  ASSERT_TRUE(pumpUntil(in, [&] { return in.pads() == 1; })) << "not opened: " << SDL_GetError();

  SDL_Joystick* j = SDL_JoystickOpen(0);  // the same device, to move its buttons
  ASSERT_NE(j, nullptr);
  std::vector<nav> got;
  // take() empties the queue, so the results are gathered in got, and n is the total since the
  // start rather than the number of new ones.
  auto heard = [&](size_t n) {
    return pumpUntil(in, [&] {
      for (nav x : in.take()) got.push_back(x);
      return got.size() >= n;
    });
  };
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
  EXPECT_TRUE(heard(1));
  // The release adds nothing to got, so the total of 2 awaited below is reached by the stick,
  // whose 30000 is well past the push limit.
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 30000);
  EXPECT_TRUE(heard(2));
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
  EXPECT_TRUE(heard(3));
  // Compares the whole list, so a stray extra entry or a wrong order fails here even though each
  // wait succeeded.
  EXPECT_EQ(got, (std::vector<nav>{nav::press, nav::right, nav::filterNext}));

  // Gives back the test's own handle; the NavInput still holds its own until the removal event
  // reaches it.
  SDL_JoystickClose(j);
  SDL_JoystickDetachVirtual(0);
  EXPECT_TRUE(pumpUntil(in, [&] { return in.pads() == 0; })) << "not closed";
}

}  // namespace
