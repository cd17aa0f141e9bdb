// Every screen in a few states with small sample data, for tests that draw them
// all: the mirrored layout's and the layout in every language's.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"

struct ScreenScene {
  const char* name;
  // Sets the scene on an App made by sampleApp (tmp: its folder).
  std::function<void(App&, const std::string& tmp)> set;
  // The texts on it that read left to right in every language, besides the
  // paths (which begin with "/").
  std::set<std::string> ltr;
};

const std::vector<ScreenScene>& screenScenes();

// An App for the scenes: the test faces, the host, a manifest of one game whose
// folder (tmp/game, made here) holds its file, the build root under tmp.
void sampleApp(App& a, Host& host, const std::string& tmp);
