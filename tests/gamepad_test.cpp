// A whole build driven by a game controller alone, headless: SDL's controller
// events, made here as a controller sends them, go through the event handler of
// the window into the frame loop's host, against the fake code host.
#include <gtest/gtest.h>

#include "build_fixture.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "window/nav_input.h"

namespace {

// The test host with the window's event handler in front of its input.
struct PadHost : TestHost {
  NavInput in;
  std::vector<nav> navs() override { return in.take(); }
};

SDL_Event button(Uint8 b) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = b;
  e.cbutton.state = SDL_PRESSED;
  return e;
}

SDL_Event stickX(Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = value;
  return e;
}

class Gamepad : public BuildFixture {
 protected:
  void SetUp() override {
    BuildFixture::SetUp();
    app->host = &pad;
    pad.x = pad.y = -100;  // no mouse
  }
  // One tick and its frame, as the frame loop runs them.
  void tick() {
    app->Update();
    app->Draw(c);
    c.flush();
  }
  // The controller sends these events, each in a tick of its own.
  void send(std::initializer_list<SDL_Event> events) {
    for (const SDL_Event& e : events) {
      pad.in.handle(e);
      tick();
    }
  }

  PadHost pad;
  Canvas c{LW, LH};
};

TEST_F(Gamepad, AWholeBuildFromTheStartScreenToPlay) {
  serveSetup(
      "#!/bin/sh\necho '[1/1] Making the launcher'\nprintf 'pwd >\"$0.played\"\\n' >'Game "
      "(zemblo).sh'\n");
  const Uint8 A = SDL_CONTROLLER_BUTTON_A, B = SDL_CONTROLLER_BUTTON_B,
              down = SDL_CONTROLLER_BUTTON_DPAD_DOWN, right = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  tick();
  send({button(A)});  // "Choose what to build"
  ASSERT_EQ(app->scr, scChoose);
  send({button(B)});  // back to the start, and in again
  ASSERT_EQ(app->scr, scStart);
  send({button(A)});
  ASSERT_EQ(app->scr, scChoose);
  // Tick the first card, push the stick over to the second and tick it too.
  send({button(A), stickX(30000), stickX(0), button(A)});
  EXPECT_EQ(app->st.Picked, (std::vector<std::string>{"host", "web"}));
  send({button(down), button(right), button(A)});  // down to the select button, over to Build 2
  ASSERT_EQ(app->scr, scWork);
  ASSERT_TRUE(waitFor(
      [this] {
        tick();
        return !running();
      },
      std::chrono::seconds(60)))
      << "the build did not end";
  tick();
  ASSERT_EQ(app->scr, scDone) << app->reason;
  EXPECT_NE(slurp(app->stPath).find("\"web\""), std::string::npos);  // the build saved the ticks

  send({button(A)});  // the first Play button
  std::string played = repoDir() + "/Game (zemblo).sh.played";
  EXPECT_TRUE(waitFor([&] { return !slurp(played).empty(); }, std::chrono::seconds(30)))
      << "the launcher did not run";
  EXPECT_EQ(slurp(played), repoDir() + "\n");
}

}  // namespace
