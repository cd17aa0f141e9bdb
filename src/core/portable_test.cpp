/*
 * Tests the decision on real folders in a temporary directory, and the folders that follow from it
 * with a layout set by hand. The second test changes state that the whole process shares, so it
 * puts the default layout back at its end.
 */
#include "core/portable.h"

#include <gtest/gtest.h>

#include "core/paths.h"
#include "test_env.h"

namespace {

TEST(Portable, PortableTxtBesideTheProgramKeepsItsDataBesideIt) {
  TempDir t;
  struct {
    const char* name;
    bool marker;
    bool dataIsAFile;  // zemblo-data cannot be made: a file holds its place
    portable::Mode want;
  } cases[] = {
      {"plain", false, false, portable::Mode::off},
      {"stick", true, false, portable::Mode::on},
      {"blocked", true, true, portable::Mode::unwritable},
  };
  for (auto& c : cases) {
    const std::string dir = t / c.name;
    paths::mkdirAll(dir);
    if (c.marker) t.write(std::string(c.name) + "/portable.txt", "");
    // A file in the folder's place makes mkdirAll fail whoever runs the test, whereas root could
    // write past missing permissions.
    if (c.dataIsAFile) t.write(std::string(c.name) + "/zemblo-data", "not a folder");
    portable::Layout l = portable::decide(dir);
    EXPECT_EQ(l.mode, c.want) << c.name;
    if (c.want == portable::Mode::on) {
      EXPECT_EQ(l.data, dir + "/zemblo-data");
      EXPECT_TRUE(paths::isDir(dir + "/zemblo-data/config"));
    } else {
      // Both off and unwritable leave the path empty; it has a value only when the mode is on.
      EXPECT_EQ(l.data, "");
    }
  }
  EXPECT_EQ(portable::message({portable::Mode::on, "/x"}),
            "Portable copy: everything stays beside the installer.");
  EXPECT_EQ(portable::message({portable::Mode::unwritable, ""}),
            "The folder beside the installer cannot be written; using your usual folders.");
  EXPECT_EQ(portable::message({}), "");
}

TEST(Portable, TheFoldersFollowTheLayout) {
  IsolatedHome h;
  ScopedEnv env;
  // Points the environment at the isolated home, from which the usual folders expected below are
  // derived.
  for (auto& [k, v] : h.headless()) env.set(k, v);
  portable::setLayout({portable::Mode::on, "/media/stick/zemblo-data"});
  EXPECT_EQ(portable::configFolder("/fallback"), "/media/stick/zemblo-data/config");
  EXPECT_EQ(portable::defaultRoot(), "/media/stick/zemblo-data");
  // Unwritable must give the same folders as off. The fallback does not appear, since a
  // configuration folder is known.
  for (portable::Mode m : {portable::Mode::off, portable::Mode::unwritable}) {
    portable::setLayout({m, ""});
    EXPECT_EQ(portable::configFolder("/fallback"), h.config + "/zemblo-launcher");
    EXPECT_EQ(portable::defaultRoot(), h.home + "/zemblo");
  }
  portable::setLayout({});
}

}  // namespace
