// Paths, folders and files with Windows' rules, against the real system calls.
#include <gtest/gtest.h>
#include <windows.h>

#include "core/paths.h"
#include "test_env.h"
#include "wine.h"

namespace {

// Asks the wide-character call for the attributes of a UTF-8 path. One wide character per byte is
// room enough, since UTF-8 never takes fewer bytes than UTF-16 takes units. For a path that does
// not exist the result is INVALID_FILE_ATTRIBUTES, which has every bit set, so test a flag only
// after the file was made.
DWORD attributesOf(const std::string& p) {
  std::wstring w(p.size(), L'\0');
  // The conversion fills w before resize cuts it to the units written: a two-byte letter leaves
  // one unit, and the spare one goes.
  w.resize(
      size_t(MultiByteToWideChar(CP_UTF8, 0, p.data(), int(p.size()), w.data(), int(w.size()))));
  return GetFileAttributesW(w.c_str());
}

}  // namespace

// Joining also cleans. In "C:/Games/" with "x/../y" the slashes turn round and x cancels against
// "..". Of three ".." after C:\Users\p two remove p and Users and the third finds nothing left.
// For a network path the volume is \\nas\games, so ".." takes away Steam but not the share.
TEST(PathsWindows, JoinAndCleanUseBackslashesAndKeepTheVolume) {
  struct {
    std::vector<std::string> parts;
    const char* want;
  } cases[] = {
      {{"C:\\Users\\p", "zemblo", "thing"}, "C:\\Users\\p\\zemblo\\thing"},
      {{"C:/Games/", "x/../y"}, "C:\\Games\\y"},
      {{"C:\\Users\\p\\", "..\\..\\..\\x"}, "C:\\x"},  // never above the drive's root
      {{"d:\\", "steamapps", "common", "Thing"}, "d:\\steamapps\\common\\Thing"},
      {{"\\\\nas\\games", "Steam", "..", "x"}, "\\\\nas\\games\\x"},
      {{"", "thing"}, "thing"},
      {{"relative/dir", ".\\x\\"}, "relative\\dir\\x"},
  };
  for (auto& c : cases) EXPECT_EQ(paths::joinList(c.parts), c.want) << c.parts[0];
}

TEST(PathsWindows, PartsOfAPath) {
  EXPECT_EQ(paths::base("C:\\Games\\Skate (zemblo).cmd"), "Skate (zemblo).cmd");
  EXPECT_EQ(paths::base("C:\\Games\\x/"), "x");
  // A bare root has no last element, so the separator itself is the answer, without the drive.
  EXPECT_EQ(paths::base("C:\\"), "\\");
  EXPECT_EQ(paths::dir("C:\\Games\\x.cmd"), "C:\\Games");
  // The root keeps its backslash, because "C:" alone means the current folder of that drive.
  EXPECT_EQ(paths::dir("C:\\x.cmd"), "C:\\");
  EXPECT_EQ(paths::dir("x.cmd"), ".");
  // The dot belongs to the folder a.b; an extension is looked for in the last element only.
  EXPECT_EQ(paths::ext("C:\\a.b\\launcher"), "");
  EXPECT_EQ(paths::ext("C:\\a\\Play (zemblo).CMD"), ".CMD");
  // "C:x" depends on the drive's current folder and "\x" on the current drive, so neither is
  // absolute, though each looks half like it.
  struct {
    const char* p;
    bool abs;
  } cases[] = {{"C:\\x", true}, {"c:/x", true}, {"\\\\host\\share\\x", true},
               {"C:x", false},  {"\\x", false}, {"x\\y", false},
               {"", false}};
  for (auto& c : cases) EXPECT_EQ(paths::isAbs(c.p), c.abs) << c.p;
}

// The steps build on each other: each changes one variable and leaves the rest as the steps before
// set them, so their order matters.
TEST(PathsWindows, FoldersFollowTheEnvironment) {
  TempDir d;
  ScopedEnv env;
  env.set("USERPROFILE", d / "Profile");
  env.set("APPDATA", d / "Roaming");
  // TMP is asked before TEMP, and its trailing backslash is there to be cleaned away.
  env.set("TMP", d / "tmp\\");
  env.set("TEMP", d / "temp");
  EXPECT_EQ(paths::homeDir(), d / "Profile");
  EXPECT_EQ(paths::home(), d / "Profile");
  EXPECT_EQ(paths::configDir(), d / "Roaming");
  EXPECT_EQ(paths::tempDir(), d / "tmp") << "no trailing separator";

  env.set("TMP", std::nullopt);
  EXPECT_EQ(paths::tempDir(), d / "temp");

  // Without an absolute %AppData% the configuration folder is the profile's
  // usual one, as $HOME/.config stands in for $XDG_CONFIG_HOME elsewhere.
  env.set("APPDATA", "relative\\Roaming");
  EXPECT_EQ(paths::configDir(), d / "Profile\\AppData\\Roaming");
  env.set("APPDATA", std::nullopt);
  EXPECT_EQ(paths::configDir(), d / "Profile\\AppData\\Roaming");

  // APPDATA is still unset from the step above, so nothing is left to derive a folder from.
  // homeDir and configDir then report an empty string, while home gives "." and so stays usable as
  // a path.
  env.set("USERPROFILE", std::nullopt);
  EXPECT_EQ(paths::homeDir(), "");
  EXPECT_EQ(paths::home(), ".");
  EXPECT_EQ(paths::configDir(), "");
}

TEST(PathsWindows, FilesWithNamesBeyondTheCodePage) {
  TempDir d;
  // Letters that no single code page holds: only the wide-character calls get them right.
  std::string folder = d / "Spiele \xc3\xbc\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac/deep\\er";
  // An Error is true when something failed, so ASSERT_FALSE means success here. The path mixes
  // both separators and needs several levels made in one call.
  ASSERT_FALSE(paths::mkdirAll(folder)) << folder;
  EXPECT_TRUE(paths::isDir(folder));
  EXPECT_FALSE(paths::mkdirAll(folder)) << "an existing folder is no error";

  std::string file = paths::join(folder, "\xce\xb1\xce\xb2.txt");
  // The length is given because the literal holds a zero byte, where a plain const char* would
  // end: 3 + 1 + 3 + 2 = 9 bytes. The \r\n would show up any text-mode translation.
  ASSERT_FALSE(paths::writeFile(file, std::string("one\0two\r\n", 9), 0644));
  EXPECT_TRUE(paths::fileExists(file));
  EXPECT_FALSE(paths::isDir(file));
  auto back = paths::readFile(file);
  ASSERT_FALSE(back.err) << back.err.text();
  EXPECT_EQ(back.value, std::string("one\0two\r\n", 9)) << "bytes kept exactly";
  EXPECT_EQ(slurp(file), back.value);

  ASSERT_FALSE(paths::writeFile(paths::join(folder, "B"), "", 0644));
  ASSERT_FALSE(paths::mkdirAll(paths::join(folder, "a")));
  // "B" (0x42) comes before "a" (0x61), which an order that ignores case would turn round; the
  // Greek name starts with 0xCE and goes last.
  EXPECT_EQ(paths::list(folder),
            (std::vector<std::string>{"B", "a", "\xce\xb1\xce\xb2.txt"}))  // byte order
      << "sorted";
  EXPECT_TRUE(paths::list(d / "missing").empty());
  EXPECT_TRUE(paths::list("").empty());
}

TEST(PathsWindows, ErrorsNameTheOperationAndThePath) {
  TempDir d;
  // The folder "no" is missing too, so the write further down fails as well instead of making the
  // file.
  std::string missing = d / "no\\such.txt";
  auto r = paths::readFile(missing);
  ASSERT_TRUE(r.err);
  // rfind with position 0 can match only at the very start, so this tests for a prefix.
  EXPECT_EQ(r.err.text().rfind("open " + missing + ": ", 0), 0u) << r.err.text();
  EXPECT_GT(r.err.text().size(), ("open " + missing + ": ").size()) << "with the system's message";

  Error e = paths::writeFile(missing, "x", 0644);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.text().rfind("open " + missing, 0), 0u) << e.text();

  std::string file = d.write("file", "x");
  e = paths::mkdirAll(paths::join(file, "sub"));
  ASSERT_TRUE(e) << "a file in the way";
  EXPECT_NE(e.text().find("mkdir "), std::string::npos) << e.text();

  // The folder exists, so this failure is a different one from the missing path above.
  EXPECT_FALSE(paths::readFile(d.path()).err.text().empty()) << "a folder is no file";
}

// What counts is whether the mode has a write bit: 0444 has none and gives a read-only file, 0666
// has them and gives an ordinary one that a second write replaces.
TEST(PathsWindows, AModeWithoutWriteMakesAReadOnlyFile) {
  TempDir d;
  std::string file = d / "locked";
  ASSERT_FALSE(paths::writeFile(file, "first", 0444));
  EXPECT_TRUE(attributesOf(file) & FILE_ATTRIBUTE_READONLY);
  std::string open = d / "open";
  ASSERT_FALSE(paths::writeFile(open, "first", 0666));
  EXPECT_FALSE(attributesOf(open) & FILE_ATTRIBUTE_READONLY);
  ASSERT_FALSE(paths::writeFile(open, "second", 0666));
  EXPECT_EQ(slurp(open), "second");
  // Replacing the read-only file fails on Windows; Wine running as root on Linux
  // writes it all the same (its read-only flag is a Unix permission root ignores).
  if (underWine()) return;
  EXPECT_TRUE(paths::writeFile(file, "second", 0644)) << "a read-only file is not replaced";
  // The refused write must also leave the old content, not an emptied file.
  EXPECT_EQ(slurp(file), "first");
}
