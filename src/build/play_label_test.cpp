/*
 * Checks playLabel against a table of launcher paths: the folder, the last extension, a closing "
 * (zemblo)" in lower case and outer spaces are dropped, so a marker before ".tar" stays in the
 * label.
 */
#include <gtest/gtest.h>

#include "build/launch.h"

namespace {

TEST(PlayLabel, Cases) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/p/zemblo/x/Skate (zemblo).sh", "Play Skate"},
      {"Skate (zemblo).cmd", "Play Skate"},
      {"/a/run.bat", "Play run"},
      {"/a/launcher", "Play launcher"},
      {"/a/Game (ZEMBLO).cmd", "Play Game (ZEMBLO)"},
      {"/a.b/launcher", "Play launcher"},  // a dot in the folder is no extension
      {"/a/Two Words (zemblo).tar.sh", "Play Two Words (zemblo).tar"},
      {"/a/  Spaced  .sh", "Play Spaced"},
      {"/a/\u00c9t\u00e9 (zemblo).sh", "Play \u00c9t\u00e9"},
  };
  for (auto [path, want] : cases) EXPECT_EQ(playLabel(path), want) << path;
}

}  // namespace
