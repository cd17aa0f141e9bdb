#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "core/paths.h"
#include "net/fetch.h"
#include "test_env.h"
#include "zip_builder.h"

namespace {

unsigned modeOf(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// Sets the file-creation mask for one test.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t m) : old_(::umask(m)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

class Unzip : public ::testing::Test {
 protected:
  // Writes the entries to an archive and unpacks it into dest.
  Error unpack(const std::vector<ZipEntry>& entries) {
    EXPECT_FALSE(writeZip(zip, entries));
    return unzip(zip, dest);
  }
  TempDir dir;
  std::string zip = dir / "a.zip";
  std::string dest = dir / "out/dest";
};

TEST_F(Unzip, StripsTheTopFolderAndSkipsNamesWithoutOne) {
  ASSERT_FALSE(unpack({dirEntry("top/"), dirEntry("top/src/"), fileEntry("top/src/a.c", "a"),
                       fileEntry("loose", "l"), fileEntry("top/b.txt", "b")}));
  EXPECT_EQ(paths::list(dest), (std::vector<std::string>{"b.txt", "src"}));
  EXPECT_EQ(paths::readFile(dest + "/src/a.c").value, "a");
  EXPECT_FALSE(exists(dest + "/top"));
  EXPECT_FALSE(exists(dir / "out/loose"));
}

TEST_F(Unzip, MakesParentFoldersForFilesWithoutFolderEntries) {
  ASSERT_FALSE(unpack({fileEntry("top/a/b/c.txt", "c")}));
  EXPECT_EQ(paths::readFile(dest + "/a/b/c.txt").value, "c");
}

TEST_F(Unzip, RefusesEntriesOutsideTheFolder) {
  for (const char* bad : {"top/../x", "top/a/..", "top/../../x", "top/a/../../x", "top/.."}) {
    SCOPED_TRACE(bad);
    Error e =
        unpack({fileEntry("top/first", "1"), fileEntry(bad, "evil"), fileEntry("top/after", "2")});
    ASSERT_TRUE(e);
    EXPECT_EQ(e.text(), std::string(bad) + ": a path outside the folder");
    EXPECT_TRUE(exists(dest + "/first"));   // entries before it stay
    EXPECT_FALSE(exists(dest + "/after"));  // none after it
    EXPECT_FALSE(exists(dir / "out/x"));
    EXPECT_FALSE(exists(dir / "x"));
  }
}

TEST_F(Unzip, DotDotInsideTheFolderIsResolved) {
  ASSERT_FALSE(unpack({fileEntry("top/a/../b", "b")}));
  EXPECT_EQ(paths::readFile(dest + "/b").value, "b");
  EXPECT_FALSE(exists(dest + "/a"));
}

TEST_F(Unzip, SkipsSymbolicLinks) {
  ASSERT_FALSE(unpack({dirEntry("top/"), linkEntry("top/link", "/etc/passwd"),
                       linkEntry("top/dirlink", ".."), fileEntry("top/f", "f")}));
  EXPECT_FALSE(exists(dest + "/link"));
  EXPECT_FALSE(exists(dest + "/dirlink"));
  EXPECT_TRUE(exists(dest + "/f"));
}

TEST_F(Unzip, FilesGet0644PlusTheExecuteBitsWhateverTheMask) {
  ScopedUmask mask(077);
  struct {
    const char* name;
    unsigned recorded, want;
  } cases[] = {{"top/run", 0755, 0755}, {"top/secret", 0600, 0644}, {"top/ro", 0444, 0644},
               {"top/own", 0700, 0744}, {"top/odd", 04751, 0755},   {"top/none", 0, 0644}};
  std::vector<ZipEntry> entries;
  for (const auto& c : cases) entries.push_back(fileEntry(c.name, "x", c.recorded));
  ASSERT_FALSE(unpack(entries));
  for (const auto& c : cases)
    EXPECT_EQ(modeOf(dest + "/" + std::string(c.name).substr(4)), c.want) << c.name;
}

TEST_F(Unzip, FoldersGet0755WhateverTheyRecord) {
  ScopedUmask mask(022);
  ASSERT_FALSE(unpack({dirEntry("top/", 0700), dirEntry("top/private/", 0700),
                       dirEntry("top/open/", 0777), fileEntry("top/implicit/f", "f")}));
  EXPECT_EQ(modeOf(dest), 0755u);
  EXPECT_EQ(modeOf(dest + "/private"), 0755u);
  EXPECT_EQ(modeOf(dest + "/open"), 0755u);
  EXPECT_EQ(modeOf(dest + "/implicit"), 0755u);
}

TEST_F(Unzip, OverwritesAnEarlierCopyAndKeepsOtherFiles) {
  ASSERT_FALSE(paths::mkdirAll(dest + "/src"));
  ASSERT_FALSE(paths::writeFile(dest + "/src/a.c", "old and longer contents", 0600));
  ASSERT_FALSE(paths::writeFile(dest + "/src/built.o", "keep", 0644));
  ASSERT_FALSE(unpack({fileEntry("top/src/a.c", "new", 0755)}));
  EXPECT_EQ(paths::readFile(dest + "/src/a.c").value, "new");
  EXPECT_EQ(modeOf(dest + "/src/a.c"), 0755u);
  EXPECT_EQ(paths::readFile(dest + "/src/built.o").value, "keep");
}

// Links an earlier setup left in the folder (to the game's files, say) are never
// written through: the link goes and the archive's entry takes its place, while
// what it pointed to stays as it was.
TEST_F(Unzip, NeverWritesThroughLinksAlreadyInTheFolder) {
  std::string game = dir / "game";
  ASSERT_FALSE(paths::mkdirAll(game + "/data"));
  ASSERT_FALSE(paths::writeFile(game + "/data/level.dat", "the player's level", 0644));
  ASSERT_FALSE(paths::writeFile(game + "/save.dat", "the player's save", 0644));
  ASSERT_FALSE(paths::mkdirAll(dest + "/assets"));
  ASSERT_EQ(::symlink((game + "/data").c_str(), (dest + "/data").c_str()), 0);
  ASSERT_EQ(::symlink((game + "/save.dat").c_str(), (dest + "/save.dat").c_str()), 0);
  ASSERT_EQ(::symlink(game.c_str(), (dest + "/assets/game").c_str()), 0);
  ASSERT_EQ(::symlink((game + "/data").c_str(), (dest + "/folder").c_str()), 0);

  ASSERT_FALSE(
      unpack({fileEntry("top/data/level.dat", "from the archive"),
              fileEntry("top/save.dat", "from the archive"),
              fileEntry("top/assets/game/save.dat", "from the archive"), dirEntry("top/folder/")}));

  EXPECT_EQ(paths::readFile(game + "/data/level.dat").value, "the player's level");
  EXPECT_EQ(paths::readFile(game + "/save.dat").value, "the player's save");
  EXPECT_EQ(paths::list(game), (std::vector<std::string>{"data", "save.dat"}));
  EXPECT_EQ(paths::list(game + "/data"), std::vector<std::string>{"level.dat"});
  for (const char* p : {"/data/level.dat", "/save.dat", "/assets/game/save.dat"}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(paths::readFile(dest + p).value, "from the archive");
  }
  for (const char* p : {"/data", "/save.dat", "/assets/game", "/folder"}) {
    SCOPED_TRACE(p);
    EXPECT_FALSE(paths::isLink(dest + p));
  }
  EXPECT_TRUE(paths::isDir(dest + "/folder"));
}

TEST_F(Unzip, DamagedEntryFailsTheCrcCheck) {
  ZipEntry damaged = fileEntry("top/b", "the original contents of b");
  damaged.store = true;
  ASSERT_FALSE(writeZip(zip, {fileEntry("top/a", "a"), damaged}));
  std::string bytes = paths::readFile(zip).value;
  size_t at = bytes.find("original");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'O';
  ASSERT_FALSE(paths::writeFile(zip, bytes, 0644));
  Error e = unzip(zip, dest);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.text(), "CRC error");
  EXPECT_EQ(paths::readFile(dest + "/a").value, "a");
  EXPECT_FALSE(paths::fileExists(dest + "/b")) << "the damaged file was kept";
}

TEST_F(Unzip, NotAnArchive) {
  ASSERT_FALSE(paths::writeFile(zip, "plain text, no archive", 0644));
  Error e = unzip(zip, dest);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.text(), "Not a zip archive");
  EXPECT_TRUE(unzip(dir / "missing.zip", dest));
}

TEST_F(Unzip, DestinationWithTrailingSeparator) {
  ASSERT_FALSE(writeZip(zip, {fileEntry("top/f", "f")}));
  ASSERT_FALSE(unzip(zip, dest + "/"));
  EXPECT_TRUE(exists(dest + "/f"));
}

// Every file under the folder with its contents, names relative to it.
std::map<std::string, std::string> treeOf(const std::string& folder) {
  std::map<std::string, std::string> t;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    std::string rel = std::filesystem::relative(e.path(), folder).string();
    t[rel] = e.is_regular_file() ? paths::readFile(e.path().string()).value : "<dir>";
  }
  return t;
}

struct Lie {
  const char* name;
  std::function<bool(std::string&)> tell;
  std::string cause;
};

TEST_F(Unzip, ArchivesThatLieInTheirDirectoryAreRefusedBeforeAnythingIsWritten) {
  std::vector<ZipEntry> entries = {dirEntry("top/"), dirEntry("top/new/")};
  for (const char* n : {"a", "b", "c", "d", "e"}) entries.push_back(fileEntry(std::string("top/") + n, std::string(n) + " from the archive"));
  Result<std::string> honest = zipBytes(entries);
  ASSERT_FALSE(honest.err);
  const Lie lies[] = {
      {"two entries share their data", [](std::string& z) { return pointAt(z, "top/c", "top/a"); },
       "two of its entries overlap"},
      {"more packed than the archive holds",
       [](std::string& z) { return setPackedSize(z, "top/e", 0x7FFFFFFF); },
       "its entries say they take more than the whole archive"},
      {"more than 16 GiB in all",
       [](std::string& z) {
         for (const char* n : {"a", "b", "c", "d", "e"})
           if (!setDeclaredSize(z, std::string("top/") + n, 0xF0000000)) return false;
         return true;
       },
       "it needs 20.1 GB, more than the 17.2 GB an archive may unpack to"},
  };
  ASSERT_FALSE(paths::mkdirAll(dest));
  ASSERT_FALSE(paths::writeFile(dest + "/a", "a as it was", 0644));
  ASSERT_FALSE(paths::writeFile(dest + "/mine", "the player's", 0644));
  const auto before = treeOf(dir / "out");
  for (const Lie& lie : lies) {
    SCOPED_TRACE(lie.name);
    std::string z = honest.value;
    ASSERT_TRUE(lie.tell(z));
    ASSERT_FALSE(paths::writeFile(zip, z, 0644));
    unzipOutcome u = ::unpack(zip, dest);
    EXPECT_EQ(u.refused, lie.cause);
    ASSERT_TRUE(u.err);
    EXPECT_EQ(u.err.text(), "the archive cannot be unpacked: " + lie.cause);
    EXPECT_FALSE(u.damaged);
    EXPECT_EQ(treeOf(dir / "out"), before);
  }
  // The honest archive unpacks.
  ASSERT_FALSE(paths::writeFile(zip, honest.value, 0644));
  ASSERT_FALSE(unzip(zip, dest));
  EXPECT_EQ(paths::readFile(dest + "/c").value, "c from the archive");
}

TEST_F(Unzip, AnEntryLargerThanItSaysIsStoppedAndWhatWasThereStays) {
  for (bool store : {true, false}) {
    SCOPED_TRACE(store ? "stored" : "deflated");
    ZipEntry big = fileEntry("top/b", std::string(100000, 'b'));
    big.store = store;
    Result<std::string> z = zipBytes({fileEntry("top/a", "a"), big});
    ASSERT_FALSE(z.err);
    ASSERT_TRUE(setDeclaredSize(z.value, "top/b", 1000));
    ASSERT_FALSE(paths::writeFile(zip, z.value, 0644));
    ASSERT_FALSE(paths::mkdirAll(dest));
    ASSERT_FALSE(paths::writeFile(dest + "/b", "b as it was", 0644));
    unzipOutcome u = ::unpack(zip, dest);
    ASSERT_TRUE(u.err);
    EXPECT_EQ(u.refused, "an entry is larger than it says");
    EXPECT_EQ(u.err.text(), "top/b: an entry is larger than it says");
    EXPECT_EQ(paths::readFile(dest + "/b").value, "b as it was");
    EXPECT_EQ(paths::list(dest), (std::vector<std::string>{"a", "b"})) << "a temporary file stayed";
  }
}

TEST_F(Unzip, AFileIsReplacedWholeNeverWrittenThrough) {
  // A hard link to a file elsewhere (the game's, say) where the archive puts a
  // file: the archive's file takes the name, the other file keeps its contents.
  ASSERT_FALSE(paths::mkdirAll(dest));
  const std::string elsewhere = dir / "game.dat";
  ASSERT_FALSE(paths::writeFile(elsewhere, "the game's data", 0644));
  ASSERT_EQ(::link(elsewhere.c_str(), (dest + "/b").c_str()), 0);
  ASSERT_FALSE(paths::writeFile(dest + "/c", "c as it was", 0644));
  ZipEntry damaged = fileEntry("top/c", "the original contents of c");
  damaged.store = true;
  ASSERT_FALSE(writeZip(zip, {fileEntry("top/b", "b from the archive"), damaged}));
  std::string bytes = paths::readFile(zip).value;
  bytes[bytes.find("original")] = 'O';
  ASSERT_FALSE(paths::writeFile(zip, bytes, 0644));
  unzipOutcome u = ::unpack(zip, dest);
  ASSERT_TRUE(u.err);
  EXPECT_TRUE(u.damaged);
  EXPECT_EQ(u.err.text(), "CRC error");
  EXPECT_EQ(paths::readFile(dest + "/b").value, "b from the archive");
  EXPECT_EQ(paths::readFile(elsewhere).value, "the game's data");
  EXPECT_EQ(paths::readFile(dest + "/c").value, "c as it was") << "a failed entry replaced its file";
  EXPECT_EQ(paths::list(dest), (std::vector<std::string>{"b", "c"}));
}

TEST_F(Unzip, ADeepNameUnpacks) {
  // 800 levels: every folder is made once, and the name is looked at element
  // by element (its cost grows with its length, not with its square).
  std::string name = "top/";
  for (int i = 0; i < 800; i++) name += "d/";
  ASSERT_FALSE(unpack({fileEntry(name + "f", "deep")}));
  EXPECT_EQ(paths::readFile(dest + "/" + name.substr(4) + "f").value, "deep");
}

}  // namespace
