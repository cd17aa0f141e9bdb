// An App for the screen-reader tests: sampleApp's (a small manifest, a build
// root in a temporary folder, the embedded faces), with a note, and the tree
// recorded from the first frame on, with the window title a reader reads. HostT
// is the window it asks for its place.
#pragma once

#include <memory>
#include <string>

#include "app/app.h"
#include "core/paths.h"
#include "screen_scenes.h"
#include "test_env.h"
#include "ui/access_tree.h"
#include "ui/canvas.h"
#include "ui_faces.h"

template <class HostT>
struct AccessApp {
  AccessApp() : dir(tmp.path()) {
    sampleApp(a, host, dir);
    a.access = std::make_shared<AccessRecorder>();
    a.access->setTitle("Test Quest \u2014 zemblo installer dev");
    a.m.Note = {{"default", "A note for every system."}};
  }
  // The game folder that sampleApp made (it holds the game's file), as a
  // remembered folder.
  void haveGame() {
    a.st.Game = paths::join(dir, "game");
    a.found = "The folder you chose before";
  }
  // n build targets, every other one with a note.
  void choices(int n) {
    for (int i = 0; i < n; i++)
      a.m.Choices.push_back({"c" + std::to_string(i), "Target " + std::to_string(i),
                             i % 2 ? "" : "Note " + std::to_string(i)});
  }

  TempDir tmp;
  std::string dir;
  App a;
  HostT host;
  Canvas c{LW, LH};
};
