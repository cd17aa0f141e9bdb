// Steam libraries on Windows: roots as the registry holds them (Steam writes
// forward slashes), libraries as libraryfolders.vdf lists them (backslashes
// doubled), and the game's folder joined and cleaned with backslashes.
#include <gtest/gtest.h>

#include <map>

#include "core/paths.h"
#include "find/find_game.h"
#include "find/manifest.h"
#include "test_env.h"

TEST(SteamLibrariesWindows, RootsThenLibrariesAndBackslashJoins) {
  TempDir t;
  std::string doubled;
  for (char c : t.path()) doubled += c == '\\' ? std::string("\\\\") : std::string(1, c);
  t.write("Steam/steamapps/libraryfolders.vdf",
          "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + doubled +
              "\\\\Lib1\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + doubled + "/Lib2\"\n\t}\n}\n");
  t.write("Lib2/steamapps/common/Thing/thing.exe", "");
  std::string steamPath = t.path() + "/Steam";
  for (char& c : steamPath)
    if (c == '\\') c = '/';
  std::map<std::string, std::string> values = {
      {"HKCU\\Software\\Valve\\Steam\\SteamPath", steamPath}};
  RegReader reg = [&](const std::string& p) { return values.count(p) ? values[p] : ""; };

  std::vector<std::string> libs = steamLibraries(reg);
  ASSERT_GE(libs.size(), 3u);
  EXPECT_EQ(libs[0], steamPath) << "a root stays as the registry holds it";
  EXPECT_EQ(libs[1], t.path() + "\\Lib1");
  EXPECT_EQ(libs[2], t.path() + "/Lib2");
  for (size_t i = 3; i < libs.size(); i++)  // Steam's default folder, where it is installed
    EXPECT_EQ(libs[i].rfind("C:\\Program Files (x86)\\Steam", 0), 0u) << libs[i];

  manifest m;
  m.Game.Files = {"thing.exe"};
  m.Game.Steam = "Thing";
  auto [dir, how] = findGameWith(m, reg, [&] { return steamLibraries(reg); });
  EXPECT_EQ(dir, t.path() + "\\Lib2\\steamapps\\common\\Thing");
  EXPECT_EQ(how, "Found in your Steam library");
}
