// The application record on Windows: its folders come from the user's profile,
// the build folder is joined with backslashes, and launchers are .cmd, .lnk and
// .bat files whatever the letter case of their extension.
#include <gtest/gtest.h>

#include "app/app.h"
#include "core/paths.h"
#include "test_env.h"

namespace {

manifest sample() {
  manifest m;
  m.Repo = "quarnvale/sample-zemblo";
  m.Game.Files = {"run.exe"};
  m.Play = "* (zemblo).*";
  return m;
}

}  // namespace

TEST(AppWindows, BuildFolderJoinsTheRootWithBackslashes) {
  App a;
  a.m = sample();
  struct {
    const char* root;
    const char* want;
  } cases[] = {
      {"C:\\Users\\p\\zemblo\\", "C:\\Users\\p\\zemblo\\sample-zemblo"},
      {"D:/Games//zemblo", "D:\\Games\\zemblo\\sample-zemblo"},
      {"E:\\", "E:\\sample-zemblo"},
      {"\\\\nas\\share\\builds\\..", "\\\\nas\\share\\sample-zemblo"},
      {"", "sample-zemblo"},
  };
  for (auto& c : cases) {
    a.st.Root = c.root;
    EXPECT_EQ(a.repoDir(), c.want) << c.root;
  }
}

TEST(AppWindows, LoadUsesTheProfileAndFindsWindowsLaunchers) {
  IsolatedHome h;
  std::string repo = h.home + "\\zemblo\\sample-zemblo";
  h.dir.write("home/zemblo/sample-zemblo/game/run.exe", "x");
  for (const char* f : {"Play (zemblo).CMD", "b (zemblo).bat", "a (zemblo).lnk", "c (zemblo).sh",
                        "d (zemblo)", "e (zemblo).exe"})
    h.dir.write(std::string("home/zemblo/sample-zemblo/") + f, "x");

  App a;
  a.load(sample());
  EXPECT_EQ(a.stPath, h.config + "\\zemblo-launcher\\sample-zemblo.json");
  EXPECT_EQ(a.st.Root, h.home + "\\zemblo");
  EXPECT_EQ(a.repoDir(), repo);
  EXPECT_EQ(a.st.Game, repo + "\\game");
  EXPECT_EQ(a.found, "Already in the build folder");
  EXPECT_EQ(a.launchers,
            (std::vector<std::string>{repo + "\\Play (zemblo).CMD", repo + "\\a (zemblo).lnk",
                                      repo + "\\b (zemblo).bat"}));
  EXPECT_EQ(a.scr, scDone);

  // The state file keeps Windows paths and brings them back at the next start.
  a.st.Root = h.home + "\\zemblo";
  a.st.Built = "abc";
  a.save();
  App b;
  b.load(sample());
  EXPECT_EQ(b.st.Root, h.home + "\\zemblo");
  EXPECT_EQ(b.st.Game, repo + "\\game");
  EXPECT_EQ(b.st.Built, "abc");
  EXPECT_EQ(b.found, "The folder you chose before");

  // A later save replaces the file that is there.
  b.st.Built = "def";
  b.save();
  App c;
  c.load(sample());
  EXPECT_EQ(c.st.Built, "def");
}
