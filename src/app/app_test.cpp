/*
 * Checks the text of the state file, what App::load makes of the files on disk, and how
 * App::Update handles one tick of input. The state tests pass plain values through encodeState and
 * decodeState. The load tests first set up an IsolatedHome, because the state file and the default
 * build root are looked for under it, then load a sample manifest into a fresh App. The update
 * tests draw nothing: they put hits straight into nextHits, feed the cursor and clicks through a
 * TestHost and call Update themselves.
 */
#include "app/app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/paths.h"
#include "test_env.h"
#include "test_host.h"

namespace fs = std::filesystem;

TEST(StateFile, WrittenByteForByte) {
  state st;
  st.Root = "C:\\Users\\p\\zemblo";
  st.Game = "/games/\"quoted\"";
  EXPECT_EQ(encodeState(st),
            "{\n  \"root\": \"C:\\\\Users\\\\p\\\\zemblo\",\n  \"game\": \"/games/\\\"quoted\\\"\",\n"
            "  \"built\": \"\",\n  \"picked\": null\n}");
  // A present but empty list must stay distinct from an absent one: it is written as [] and not as
  // null.
  st.Picked = std::vector<std::string>{};
  EXPECT_NE(encodeState(st).find("\"picked\": []\n}"), std::string::npos);
  st.Picked = std::vector<std::string>{"a", "b"};
  EXPECT_NE(encodeState(st).find("\"picked\": [\n    \"a\",\n    \"b\"\n  ]\n}"),
            std::string::npos);
}

// Every case starts with the root "default", so that value afterwards means the key was absent,
// skipped or never reached, while "" means an empty text did replace it. Keys match in any letter
// case, as "ROOT" shows.
TEST(StateFile, ReadLeniently) {
  struct {
    const char* json;
    const char* root;
    const char* game;
    bool picked;
  } cases[] = {
      {R"({"game":"/g","picked":"oops"})", "default", "/g", false},  // wrong type skipped
      {R"({"root":""})", "", "", false},
      {R"({"ROOT":"/r","Game":"/g","picked":["a"]})", "/r", "/g", true},
      {R"(not json)", "default", "", false},
      {R"({"root":7,"game":"/g"})", "default", "/g", false},
      {R"({"picked":null})", "default", "", false},
  };
  for (auto& c : cases) {
    state st;
    st.Root = "default";
    decodeState(c.json, st);
    EXPECT_EQ(st.Root, c.root) << c.json;
    EXPECT_EQ(st.Game, c.game) << c.json;
    EXPECT_EQ(st.Picked.has_value(), c.picked) << c.json;
  }
}

TEST(StateFile, ChecksAreAFifthKeyWrittenOnlyWhenThereAreAny) {
  state st;
  st.Root = "/r";
  const std::string four = encodeState(st);
  EXPECT_EQ(four.find("checked"), std::string::npos);
  // The digest has its full 64 characters because a record with a shorter one is left out on
  // reading, as the last case below shows.
  const std::string sha(64, 'c');
  st.Checked = {{"/games/one", {{"game.exe", {12, -3}, sha}, {"data.pak", {0, 7}, sha}}},
                {"/games/two", {}}};
  const std::string five = encodeState(st);
  // The 14 is the length of "picked": null, so the left side ends right after null. The right side
  // drops the last two characters, the line feed and closing brace, to end at the same place.
  EXPECT_EQ(five.substr(0, five.find("\"picked\": null") + 14),
            four.substr(0, four.size() - 2));  // the same four keys first
  EXPECT_NE(five.find("\"checked\": [\n    {\n      \"folder\": \"/games/one\",\n      \"files\": [\n"
                      "        {\n          \"name\": \"game.exe\",\n          \"size\": 12,\n"
                      "          \"mtime\": -3,\n"),
            std::string::npos)
      << five;
  state back;
  ASSERT_FALSE(decodeState(five, back));
  ASSERT_EQ(back.Checked.size(), 2u);
  EXPECT_EQ(back.Checked[0].Folder, "/games/one");
  EXPECT_EQ(back.Checked[0].Files, st.Checked[0].Files);
  // Encoding the decoded state again must give the same bytes, so nothing is lost or reordered on
  // the way, the negative time included.
  EXPECT_EQ(encodeState(back), five);

  // A wrongly typed "checked" is skipped, the other keys apply; a file record
  // with a wrong part is left out, the folder's other records stay.
  struct {
    std::string json;
    size_t folders, files;
  } cases[] = {
      {R"({"game":"/g","checked":"oops"})", 0, 0},
      {R"({"game":"/g","checked":[{"folder":"/f","files":[{"name":"a","size":1,"mtime":2,"sha256":")" +
           sha + R"("},{"name":"b","size":"1","mtime":2,"sha256":")" + sha + R"("}]}]})",
       1, 1},
      {R"({"game":"/g","checked":[{"folder":"/f","files":[{"name":"a","size":1,"mtime":2,"sha256":"short"}]}]})",
       1, 0},
  };
  for (auto& c : cases) {
    state got;
    decodeState(c.json, got);
    EXPECT_EQ(got.Game, "/g") << c.json;
    ASSERT_EQ(got.Checked.size(), c.folders) << c.json;
    // With no folder expected, Checked is empty and index 0 must not be touched.
    if (c.folders) {
      EXPECT_EQ(got.Checked[0].Files.size(), c.files) << c.json;
    }
  }
}

namespace {

manifest sample(const std::string& accent = "") {
  manifest m;
  m.Title = "Sample";
  m.Repo = "quarnvale/sample-zemblo";
  m.Accent = accent;
  m.Game.Files = {"*.exe"};
  m.Play = "* (zemblo).*";
  return m;
}

}  // namespace

TEST(Load, Accent) {
  IsolatedHome h;
  struct {
    const char* accent;
    uint32_t want;
  } cases[] = {{"#3366cc", 0x3366CC}, {"3366cc", 0x3366CC}, {"#12345", 0x012345},
               {"", 0xABCDEF},        {"#xyz", 0xABCDEF},   {"##3366cc", 0xABCDEF},
               {"#ff3366cc", 0x3366CC}, {"#1ffffffff", 0xABCDEF}, {"#-12", 0xABCDEF},
               {"0x12", 0xABCDEF}};
  // The accent is preset to 0xABCDEF, so a refused text shows as that colour unchanged. An
  // accepted text is read as one hexadecimal number after at most one #: five digits give
  // 0x012345, eight keep their low 24 bits, and nine are refused.
  for (auto& c : cases) {
    App a;
    a.accent = rgb(0xABCDEF);
    a.load(sample(c.accent));
    EXPECT_EQ(a.accent, rgb(c.want)) << c.accent;
  }
}

TEST(Load, FindsTheGameFolderAndLaunchers) {
  IsolatedHome h;
  std::string repo = h.home + "/zemblo/sample-zemblo";
  TempDir other;
  // The remembered folder no longer holds the game; the build folder's game folder does.
  fs::create_directories(repo + "/game");
  // The temporary stream closes at the end of the statement, so the file is on disk before load
  // looks for it.
  std::ofstream(repo + "/game/run.exe") << "x";
  paths::mkdirAll(h.config + "/zemblo-launcher");
  std::ofstream(h.config + "/zemblo-launcher/sample-zemblo.json")
      << R"({"game":")" + other.path() + R"(","picked":"bad"})";
  App a;
  a.load(sample());
  EXPECT_EQ(a.st.Game, repo + "/game");
  EXPECT_EQ(a.found, "Already in the build folder");
  EXPECT_EQ(a.scr, scStart);
  EXPECT_EQ(a.stPath, h.config + "/zemblo-launcher/sample-zemblo.json");

  // Launchers already there: the program opens on the done screen.
  std::ofstream(repo + "/b (zemblo).sh") << "x";
  // Written after b but expected first: the launchers come out sorted by name. The .cmd file is
  // not counted although it fits the pattern, and the last file lacks the dot that the pattern
  // asks for.
  std::ofstream(repo + "/a (zemblo).sh") << "x";
  std::ofstream(repo + "/c (zemblo).cmd") << "x";
  std::ofstream(repo + "/d (zemblo)") << "x";
  App b;
  b.load(sample());
  EXPECT_EQ(b.found, "Already in the build folder");
  ASSERT_EQ(b.launchers.size(), 2u);
  EXPECT_EQ(paths::base(b.launchers[0]), "a (zemblo).sh");
  EXPECT_EQ(b.scr, scDone);
}

TEST(Load, RemembersAChosenFolderAndSavesState) {
  IsolatedHome h;
  TempDir game;
  game.write("x.exe", "");
  App a;
  a.load(sample());
  EXPECT_EQ(a.st.Root, h.home + "/zemblo");
  EXPECT_EQ(a.st.Game, "");
  a.st.Game = game.path();
  a.st.Picked = std::vector<std::string>{"x"};
  a.save();
  EXPECT_EQ(slurp(a.stPath), encodeState(a.st));
  EXPECT_EQ(fs::status(a.stPath).permissions() & fs::perms::all, fs::perms(0644));
  App b;
  b.load(sample());
  EXPECT_EQ(b.st.Game, game.path());
  EXPECT_EQ(b.found, "The folder you chose before");
  EXPECT_EQ(b.st.Picked->at(0), "x");

  // An empty root makes the build folder the bare repository name.
  b.st.Root = "";
  EXPECT_EQ(b.repoDir(), "sample-zemblo");
}

TEST(Load, AStateFileOverOneMebibyteLeavesTheDefaults) {
  IsolatedHome h;
  const std::string path = statePath("sample-zemblo");
  const std::string json = R"({"root": "/big"})";
  struct {
    size_t size;
    const char* root;
  } cases[] = {{stateFileMost, "/big"}, {stateFileMost + 1, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // Trailing spaces keep the JSON valid, so size alone decides: 1048576 bytes are read, and one
    // byte more leaves the default root.
    h.dir.write("home/.config/zemblo-launcher/sample-zemblo.json",
                json + std::string(c.size - json.size(), ' '));
    // Also proves that the file just written is the one statePath names.
    ASSERT_EQ(fs::file_size(path), c.size);
    App a;
    a.load(sample());
    EXPECT_EQ(a.st.Root, c.root ? c.root : h.home + "/zemblo");
  }
}

TEST(Load, UnwritableConfigLosesTheStateQuietly) {
  IsolatedHome h;
  fs::permissions(h.config, fs::perms::owner_read | fs::perms::owner_exec);
  App a;
  a.load(sample());
  a.save();  // must not throw or crash
  // Root may write whatever the permission bits say, so the file's absence is checked for other
  // users only.
  if (getuid() != 0) {
    EXPECT_FALSE(fs::exists(a.stPath));
  }
  // Removing entries from a directory needs write permission on it, so this is given back before h
  // goes away.
  fs::permissions(h.config, fs::perms::owner_all);
}

TEST(Update, DispatchesTheFirstHitAndRunsQueuedActionsInOrder) {
  App a;
  TestHost host;
  a.host = &host;
  std::vector<std::string> ran;
  a.nextHits.push_back({{10, 10, 50, 30}, [&] { ran.push_back("first"); }});
  a.nextHits.push_back({{20, 20, 60, 40}, [&] { ran.push_back("second"); }});
  a.post([&] { ran.push_back("later1"); });
  a.post([&] { ran.push_back("later2"); });

  struct {
    int x, y;
    const char* want;
  } clicks[] = {{25, 25, "first"}, {55, 35, "second"}, {60, 25, ""}, {50, 15, ""}, {15, 30, ""}, {10, 10, "first"}};
  // A hit's right and bottom edges lie outside it. (25, 25) is in both and goes to the first, (55,
  // 35) is past the first's right edge at 50, and (60, 25) is on the second's edge and hits
  // nothing.
  for (auto& c : clicks) {
    ran.clear();
    host.x = c.x;
    host.y = c.y;
    host.click = true;
    EXPECT_TRUE(a.Update());
    std::string last;
    // The two posted actions run in the first tick and write to the same list, so they are passed
    // over here.
    for (auto& r : ran)
      if (r != "later1" && r != "later2") last = r;
    EXPECT_EQ(last, c.want) << c.x << "," << c.y;
  }
  EXPECT_EQ(a.frame, 6);
}

TEST(Update, LaterActionsRunBeforeTheClickInQueueOrder) {
  App a;
  TestHost host;
  a.host = &host;
  std::vector<int> order;
  for (int i = 0; i < 5; i++) a.post([&order, i] { order.push_back(i); });
  a.Update();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  // A second tick adds nothing: an action leaves the queue when it has run.
  a.Update();
  EXPECT_EQ(order.size(), 5u);
}

TEST(Update, ScaleMapsClicksAndTheScreenSize) {
  App a;
  TestHost host;
  host.k = 1.5;
  a.host = &host;
  auto [w, h] = a.Layout(900, 580);
  EXPECT_EQ(w, 1350);
  EXPECT_EQ(h, 870);
  bool hitIt = false;
  // A hit one unit wide and high takes only the logical point (100, 50), which is the cursor's
  // (150, 75) divided by 1.5.
  a.nextHits.push_back({{100, 50, 101, 51}, [&] { hitIt = true; }});
  host.x = 150;
  host.y = 75;
  host.click = true;
  a.Update();
  EXPECT_TRUE(hitIt);
}

TEST(Update, HoverSetsThePointerAndCloseEnds) {
  App a;
  TestHost host;
  a.host = &host;
  a.hover = true;
  EXPECT_TRUE(a.Update());
  EXPECT_TRUE(host.pointer);
  a.hover = false;
  a.Update();
  EXPECT_FALSE(host.pointer);
  bool ran = false;
  a.post([&] { ran = true; });
  host.close = true;
  EXPECT_FALSE(a.Update());
  EXPECT_FALSE(ran);  // queued actions are dropped at the end
}
