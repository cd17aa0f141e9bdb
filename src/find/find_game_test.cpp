#include "find/find_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/paths.h"
#include "find/manifest.h"
#include "test_env.h"

namespace fs = std::filesystem;

TEST(VdfLibraries, PathKeysAnywhereInFileOrder) {
  struct {
    const char* vdf;
    std::vector<std::string> want;
  } cases[] = {
      // As Steam writes it: nested, numbered entries, every backslash doubled.
      {R"("libraryfolders"
{
	"0"
	{
		"path"		"C:\\Program Files (x86)\\Steam"
		"label"		""
		"apps"
		{
			"228980"		"1"
		}
	}
	"1"
	{
		"path"		"D:\\SteamLibrary"
	}
})",
       {R"(C:\Program Files (x86)\Steam)", R"(D:\SteamLibrary)"}},
      // The older form: plain numbered values, no "path" key.
      {R"("LibraryFolders" { "TimeNextStatsReport" "1700000000" "1" "D:\\Games" })", {}},
      {"\"path\" \t\r\n\f\"/a\" \"path\"\n\"/b\"", {"/a", "/b"}},
      {R"("path" "\\\\server\\share" "path" "a\\\b")", {R"(\\server\share)", R"(a\\b)"}},
      {R"("path""/glued" "path" "" "PATH" "/upper" "path" "unclosed)", {}},
      {"\"path\"\v\"/vertical-tab\"", {}},
      // Any byte but a double quote, kept as it is: UTF-8, Latin-1, bytes of neither.
      {"\"path\" \"/Spiele/Gr\u00f6\u00dfe\" \"path\" \"/m\xe9" "dia\xff\\\\x\"",
       {"/Spiele/Gr\u00f6\u00dfe", "/m\xe9" "dia\xff\\x"}},
      {"\"path\" \"\x80\" \"path\" \"/after\"", {"\x80", "/after"}},
      // Only ASCII white space separates: not Latin-1's no-break space or next line.
      {"\"path\"\xa0\"/nbsp\" \"path\"\x85\"/nel\"", {}},
      {"", {}},
  };
  for (auto& c : cases) EXPECT_EQ(vdfLibraries(c.vdf), c.want) << c.vdf;
}

TEST(ParseRegPath, HiveKeyAndValueName) {
  struct {
    const char* path;
    bool ok;
    const char *hive, *key, *value;
  } cases[] = {
      {R"(HKCU\Software\Valve\Steam\SteamPath)", true, "HKCU", R"(Software\Valve\Steam)",
       "SteamPath"},
      {R"(HKLM\SOFTWARE\Vendor\Thing\)", true, "HKLM", R"(SOFTWARE\Vendor\Thing)", ""},
      {R"(HKCU\Thing)", true, "HKCU", "", "Thing"},
      {R"(HKCU\)", true, "HKCU", "", ""},
      {R"(HKEY_LOCAL_MACHINE\SOFTWARE\Thing\Path)", false, "", "", ""},
      {R"(hklm\SOFTWARE\Thing\Path)", false, "", "", ""},
      {R"(\Thing)", false, "", "", ""},
      {"HKCU", false, "", "", ""},
  };
  for (auto& c : cases) {
    regPath p = parseRegPath(c.path);
    EXPECT_EQ(p.ok, c.ok) << c.path;
    if (!c.ok) continue;
    EXPECT_EQ(p.hive, c.hive) << c.path;
    EXPECT_EQ(p.key, c.key) << c.path;
    EXPECT_EQ(p.value, c.value) << c.path;
  }
}

namespace {

// A registry that holds the given values and remembers what was asked of it.
struct FakeRegistry {
  std::map<std::string, std::string> values;
  std::vector<std::string> reads;
  RegReader reader() {
    return [this](const std::string& path) {
      reads.push_back(path);
      auto it = values.find(path);
      return it == values.end() ? std::string() : it->second;
    };
  }
};

const std::string steamPathKey = R"(HKCU\Software\Valve\Steam\SteamPath)";
const std::string installPathKey = R"(HKLM\SOFTWARE\WOW6432Node\Valve\Steam\InstallPath)";

manifest game(std::vector<std::string> registry, std::string steam) {
  manifest m;
  m.Game.Name = "Thing";
  m.Game.Files = {"thing.exe"};
  m.Game.Registry = std::move(registry);
  m.Game.Steam = std::move(steam);
  return m;
}

}  // namespace

TEST(FindGame, RegistryValuesInOrderThenSteamLibraries) {
  TempDir t;
  t.write("game/thing.exe", "");
  t.write("lib2/steamapps/common/Thing/thing.exe", "");
  t.write("lib3/steamapps/common/Thing/thing.exe", "");
  fs::create_directories(t / "empty");

  FakeRegistry reg;
  reg.values = {{"HKCU\\A\\Dir", t / "empty"},
                {"HKLM\\B\\Dir", t / "game\\\\"},
                {"HKLM\\C\\Dir", t / "game/\\"}};
  int listed = 0;
  std::vector<std::string> libs = {t / "lib1", t.path() + "//lib2/", t / "lib3"};
  LibraryLister lister = [&] {
    listed++;
    return libs;
  };

  // The first value that names the game folder wins, less its trailing
  // backslashes only; the Steam libraries (which hold it too) are not looked at.
  auto [dir, how] =
      findGameWith(game({"HKCU\\None", "HKCU\\A\\Dir", "HKLM\\B\\Dir", "HKLM\\C\\Dir"}, "Thing"),
                   reg.reader(), lister);
  EXPECT_EQ(dir, t / "game");
  EXPECT_EQ(how, "Found on this computer");
  EXPECT_EQ(reg.reads, (std::vector<std::string>{"HKCU\\None", "HKCU\\A\\Dir", "HKLM\\B\\Dir"}));
  EXPECT_EQ(listed, 0);

  // Only a forward slash left at the end: returned as the registry holds it.
  std::tie(dir, how) = findGameWith(game({"HKLM\\C\\Dir"}, "Thing"), reg.reader(), lister);
  EXPECT_EQ(dir, t / "game/");

  // Nothing in the registry: the first library holding the game, joined and cleaned.
  std::tie(dir, how) = findGameWith(game({"HKCU\\A\\Dir"}, "Thing"), reg.reader(), lister);
  EXPECT_EQ(dir, paths::join(t.path(), "lib2", "steamapps", "common", "Thing"));
  EXPECT_EQ(how, "Found in your Steam library");
  EXPECT_EQ(listed, 1);

  // Nowhere at all.
  libs = {t / "lib1", t / "empty"};
  EXPECT_EQ(findGameWith(game({"HKCU\\A\\Dir"}, "Thing"), reg.reader(), lister),
            (std::pair<std::string, std::string>{}));
}

TEST(FindGame, WithoutASteamNameSteamIsNeverRead) {
  TempDir t;
  // A root whose common folder holds the game: looking at Steam with an empty
  // name would find it there.
  t.write("steam/steamapps/common/thing.exe", "");
  FakeRegistry reg;
  reg.values = {{steamPathKey, t / "steam"}};
  auto r = findGameWith(game({"HKCU\\A\\Dir"}, ""), reg.reader(),
                        [&] { return steamLibraries(reg.reader()); });
  EXPECT_EQ(r, (std::pair<std::string, std::string>{}));
  EXPECT_EQ(reg.reads, std::vector<std::string>{"HKCU\\A\\Dir"});

  // With the name the same registry leads to Steam.
  t.write("steam/steamapps/common/Thing/thing.exe", "");
  reg.reads.clear();
  r = findGameWith(game({}, "Thing"), reg.reader(), [&] { return steamLibraries(reg.reader()); });
  EXPECT_EQ(r.first, paths::join(t.path(), "steam", "steamapps", "common", "Thing"));
  EXPECT_EQ(reg.reads, (std::vector<std::string>{steamPathKey, installPathKey}));
}

#if !defined(_WIN32) && !defined(__APPLE__)
TEST(SteamLibraries, RootsInOrderEachFollowedByItsLibraries) {
  IsolatedHome h;
  TempDir regRoot, bare;
  // The registry's root lists itself and a folder with doubled backslashes.
  regRoot.write("steamapps/libraryfolders.vdf",
                "\"libraryfolders\" { \"0\" { \"path\" \"" + regRoot.path() +
                    "\" } \"1\" { \"path\" \"E:\\\\Steam\\\\Lib\" } }");
  FakeRegistry reg;
  reg.values = {{steamPathKey, regRoot.path() + "/"}, {installPathKey, bare.path()}};

  std::string home = h.home;
  TempDir t;
  std::string vdf = "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + t.path() +
                    "/b\"\n\t}\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + t.path() + "/a\"\n\t}\n}\n";
  h.dir.write("home/.steam/steam/steamapps/libraryfolders.vdf", vdf);
  // A library file that cannot be read (a folder): the root alone.
  fs::create_directories(home + "/.local/share/Steam/steamapps/libraryfolders.vdf");
  // A file where the Flatpak's root would be: not a root.
  h.dir.write("home/.var/app/com.valvesoftware.Steam/.local/share/Steam", "");

  EXPECT_EQ(steamLibraries(reg.reader()), (std::vector<std::string>{
                                              regRoot.path() + "/",
                                              regRoot.path(),
                                              "E:\\Steam\\Lib",
                                              bare.path(),
                                              home + "/.steam/steam",
                                              t.path() + "/b",
                                              t.path() + "/a",
                                              home + "/.local/share/Steam",
                                          }));
  // Both registry roots are read, even when the first is already a folder.
  EXPECT_EQ(reg.reads, (std::vector<std::string>{steamPathKey, installPathKey}));

  // The Flatpak's root, once it is a folder, comes last.
  fs::remove(home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam");
  fs::create_directories(home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam");
  EXPECT_EQ(steamLibraries().back(), home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam");
}

TEST(FindGame, FindsTheGameInTheHomeSteamLibraries) {
  IsolatedHome h;
  TempDir libs;
  // The second library's name is Latin-1, not UTF-8: its bytes are the folder's.
  const std::string two = "two-d\xe9j\xe0";
  h.dir.write("home/.steam/steam/steamapps/libraryfolders.vdf",
              "\"libraryfolders\" { \"1\" { \"path\" \"" + libs.path() + "/one\" } \"2\" { " +
                  "\"path\" \"" + libs.path() + "/" + two + "\" } }");
  libs.write(two + "/steamapps/common/Thing/thing.exe", "");
  // A later root holds the game too; the first root's libraries come first.
  h.dir.write("home/.local/share/Steam/steamapps/common/Thing/thing.exe", "");

  auto [dir, how] = game({R"(HKCU\Software\Thing\InstallDir)"}, "Thing").findGame();
  EXPECT_EQ(dir, libs / two + "/steamapps/common/Thing");
  EXPECT_EQ(how, "Found in your Steam library");

  // The game straight in a root's common folder is not found without a Steam name.
  h.dir.write("home/.steam/steam/steamapps/common/thing.exe", "");
  EXPECT_EQ(game({}, "").findGame(), (std::pair<std::string, std::string>{}));

  // Without a home there are no roots of its own.
  h.env.set("HOME", std::nullopt);
  EXPECT_EQ(game({}, "Thing").findGame(), (std::pair<std::string, std::string>{}));
  EXPECT_EQ(regValue(R"(HKCU\Software\Valve\Steam\SteamPath)"), "");
}
#endif
