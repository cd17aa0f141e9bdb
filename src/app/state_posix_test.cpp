// The state file with something else in its place (a FIFO, held open or not, or
// a link to /dev/zero): loading takes the defaults at once, the picker sees no
// build, and the next save puts a regular file there; the same in place of the
// file a save writes first.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "app/picker.h"
#include "core/paths.h"
#include "special_file.h"
#include "test_env.h"

namespace {

namespace fs = std::filesystem;

manifest sample() {
  manifest m;
  m.Title = "Sample";
  m.Repo = "quarnvale/sample-zemblo";
  m.Game.Files = {"*.exe"};
  m.Play = "* (zemblo).*";
  return m;
}

}  // namespace

TEST(StateFileSpecial, LoadingTakesTheDefaultsAndTheNextSaveMendsIt) {
  IsolatedHome h;
  const std::string path = statePath("sample-zemblo");
  ASSERT_FALSE(paths::mkdirAll(paths::dir(path)));
  for (Special s : allSpecials) {
    SCOPED_TRACE(specialName(s));
    SpecialFile f(path, s, R"({"root": "/from/the/fifo", "built": "abc"})");
    App a;
    a.load(sample());
    EXPECT_EQ(a.st.Root, h.home + "/zemblo");
    EXPECT_EQ(a.st.Built, "");
    EXPECT_FALSE(built(sample().Repo));
    a.st.Built = "def";
    a.save();
    EXPECT_FALSE(paths::isLink(path));
    EXPECT_EQ(slurp(path), encodeState(a.st));
    EXPECT_TRUE(built(sample().Repo));
  }
}

TEST(StateFileSpecial, ASaveOverSomethingElseInItsWayLosesOnlyThatSave) {
  IsolatedHome h;
  const std::string path = statePath("sample-zemblo");
  ASSERT_FALSE(paths::mkdirAll(paths::dir(path)));
  for (Special s : allSpecials) {
    SCOPED_TRACE(specialName(s));
    SpecialFile f(path + ".new", s);
    App a;
    a.load(sample());
    a.st.Built = "abc";
    a.save();  // at once: that save is lost, the thing in its way is gone
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".new")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "it took the state file's place";
    a.save();
    EXPECT_EQ(slurp(path), encodeState(a.st));
    std::remove(path.c_str());
  }
}
