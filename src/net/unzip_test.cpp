/*
 * Checks the unpacking from outside: a test builds an archive in a temporary folder, at times
 * alters its bytes, unpacks it and compares what is on disk with what is expected. Two calls are
 * used: unzip() gives back an Error alone, while ::unpack() gives an outcome that also tells a
 * refusal (refused holds the cause) from a damaged archive. Refusals found before writing are
 * checked by comparing the whole tree before and after, failures during writing by looking for the
 * earlier file and for temporary files. The stop test runs a second thread beside the unpacking,
 * and the disk test mounts a small file system of its own.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "core/paths.h"
#include "net/fetch.h"
#include "test_env.h"
#include "zip_builder.h"

namespace {

// Follows links, and gives 0 for a path that cannot be looked at, which equals none of the modes
// expected here. The mask 07777 keeps the set-user-id bit, so a leftover one would show.
unsigned modeOf(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Uses lstat so that a link counts as existing even when it points nowhere; stat would follow it
// and could report a written link as absent.
bool exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

// Sets the file-creation mask for one test.
class ScopedUmask {
 public:
  // umask() sets the new mask and returns the previous one, so one call does both. The mask
  // belongs to the whole process; the destructor puts it back even when an ASSERT leaves the test
  // early.
  explicit ScopedUmask(mode_t m) : old_(::umask(m)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

// The fixture for the tests. dir has to stay declared before zip and dest, whose initial values
// are built from it. Neither out nor out/dest exists when a test starts, so an unpacking has to
// make both unless the test did.
class Unzip : public ::testing::Test {
 protected:
  // Writes the entries to an archive and unpacks it into dest.
  Error unpack(const std::vector<ZipEntry>& entries) {
    // EXPECT rather than ASSERT: an ASSERT returns without a value, which does not compile in a
    // function that returns an Error.
    EXPECT_FALSE(writeZip(zip, entries));
    // This member hides the free function of the same name, which is why tests that need the full
    // outcome write ::unpack.
    return unzip(zip, dest);
  }
  TempDir dir;
  std::string zip = dir / "a.zip";
  std::string dest = dir / "out/dest";
};

TEST_F(Unzip, StripsTheTopFolderAndSkipsNamesWithoutOne) {
  // "loose" has no folder to strip, so it is passed over without an error. The exact listing below
  // shows it did not land in dest, and the last check that it did not land beside it.
  ASSERT_FALSE(unpack({dirEntry("top/"), dirEntry("top/src/"), fileEntry("top/src/a.c", "a"),
                       fileEntry("loose", "l"), fileEntry("top/b.txt", "b")}));
  EXPECT_EQ(paths::list(dest), (std::vector<std::string>{"b.txt", "src"}));
  EXPECT_EQ(paths::readFile(dest + "/src/a.c").value, "a");
  EXPECT_FALSE(exists(dest + "/top"));
  EXPECT_FALSE(exists(dir / "out/loose"));
}

TEST_F(Unzip, MakesParentFoldersForFilesWithoutFolderEntries) {
  // Nothing but the file is named here, so a and b, as well as out and dest, have to come from the
  // file's own path.
  ASSERT_FALSE(unpack({fileEntry("top/a/b/c.txt", "c")}));
  EXPECT_EQ(paths::readFile(dest + "/a/b/c.txt").value, "c");
}

TEST_F(Unzip, RefusesEntriesOutsideTheFolder) {
  // After "top/" is stripped, "../x" would land in out and "../../x" in dir, the two places
  // checked below. "a/../../x" climbs out only after going in, and "a/.." names the destination
  // itself, which is no place for a file.
  for (const char* bad : {"top/../x", "top/a/..", "top/../../x", "top/a/../../x", "top/.."}) {
    SCOPED_TRACE(bad);
    // The bad entry stands between two good ones, so the checks can tell what happens before it
    // from what happens after it. dest is kept between rounds, so "after" must not have been
    // written in an earlier one either.
    Error e =
        unpack({fileEntry("top/first", "1"), fileEntry(bad, "evil"), fileEntry("top/after", "2")});
    ASSERT_TRUE(e);
    // The message carries the entry's full name, top folder included, as the archive has it.
    EXPECT_EQ(e.text(), std::string(bad) + ": a path outside the folder");
    EXPECT_TRUE(exists(dest + "/first"));   // entries before it stay
    EXPECT_FALSE(exists(dest + "/after"));  // none after it
    EXPECT_FALSE(exists(dir / "out/x"));
    EXPECT_FALSE(exists(dir / "x"));
  }
}

TEST_F(Unzip, DotDotInsideTheFolderIsResolved) {
  // The name is resolved before folders are made for it: "a/../b" becomes "b", and no empty folder
  // a is left behind.
  ASSERT_FALSE(unpack({fileEntry("top/a/../b", "b")}));
  EXPECT_EQ(paths::readFile(dest + "/b").value, "b");
  EXPECT_FALSE(exists(dest + "/a"));
}

TEST_F(Unzip, SkipsSymbolicLinks) {
  // One link to a file and one to a folder. Both are skipped without an error, and the file after
  // them is still unpacked.
  ASSERT_FALSE(unpack({dirEntry("top/"), linkEntry("top/link", "/etc/passwd"),
                       linkEntry("top/dirlink", ".."), fileEntry("top/f", "f")}));
  EXPECT_FALSE(exists(dest + "/link"));
  EXPECT_FALSE(exists(dest + "/dirlink"));
  EXPECT_TRUE(exists(dest + "/f"));
}

TEST_F(Unzip, FilesGet0644PlusTheExecuteBitsWhateverTheMask) {
  // This mask takes away all group and other bits from newly created files, so 0644 can come out
  // only if the mode is set apart from the creation.
  ScopedUmask mask(077);
  struct {
    const char* name;
    // want is 0644 plus the execute bits of recorded: 0700 has only the owner's, giving 0744;
    // 04751 has all three, giving 0755, with its set-user-id bit dropped.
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
  // With this mask a folder created as 0777 ends up 0755, while a recorded 0700 would stay 0700 if
  // it were applied. The folder "implicit" has no entry and must come out the same.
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
  // The old text is longer than the new one and its mode differs, so a tail left over or a mode
  // carried over from the earlier file would show.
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
  // The links stand in four positions: a folder on the way to a file, the target file itself, a
  // folder deeper down, and the place of a folder entry.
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
  // Names are compared as well as contents: a file created through one of the links would turn up
  // in these listings.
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
  // Read with the link check above: what now stands at /folder is a folder of its own and no
  // longer the link to the game's data.
  EXPECT_TRUE(paths::isDir(dest + "/folder"));
}

TEST_F(Unzip, DamagedEntryFailsTheCrcCheck) {
  ZipEntry damaged = fileEntry("top/b", "the original contents of b");
  // Stored, so that the text appears in the archive as it is and can be found and altered there.
  damaged.store = true;
  ASSERT_FALSE(writeZip(zip, {fileEntry("top/a", "a"), damaged}));
  std::string bytes = paths::readFile(zip).value;
  size_t at = bytes.find("original");
  ASSERT_NE(at, std::string::npos);
  // One byte changes and no length does, so sizes and offsets still agree and only the checksum
  // can notice.
  bytes[at] = 'O';
  ASSERT_FALSE(paths::writeFile(zip, bytes, 0644));
  Error e = unzip(zip, dest);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.text(), "CRC error");
  // The entry before the damaged one is kept: a failure does not take back files already complete.
  EXPECT_EQ(paths::readFile(dest + "/a").value, "a");
  EXPECT_FALSE(paths::fileExists(dest + "/b")) << "the damaged file was kept";
}

TEST_F(Unzip, NotAnArchive) {
  ASSERT_FALSE(paths::writeFile(zip, "plain text, no archive", 0644));
  Error e = unzip(zip, dest);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.text(), "Not a zip archive");
  // A missing archive has to fail too; its message is left open here.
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
  // Throws when the folder does not exist, so the tests make dest before they take a tree. Links
  // to folders are not entered.
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    std::string rel = std::filesystem::relative(e.path(), folder).string();
    // Whatever is not a regular file is noted as "<dir>", so a new or vanished folder changes the
    // map as well. Modes are not part of the comparison.
    t[rel] = e.is_regular_file() ? paths::readFile(e.path().string()).value : "<dir>";
  }
  return t;
}

struct Lie {
  const char* name;
  // Alters the archive's bytes in place; false means the change could not be made, which fails the
  // test rather than letting an unaltered archive through.
  std::function<bool(std::string&)> tell;
  std::string cause;
};

// Each lie told in the honest archive, written to zip, is refused for its cause
// before anything under out changes.
template <size_t N>
void expectEachRefusedLeavingTheTree(const std::string& honest, const Lie (&lies)[N],
                                     const std::string& zip, const std::string& dest,
                                     const std::string& out) {
  // Taken once for all the lies: since none may change anything, the same tree has to be found
  // after each.
  const auto before = treeOf(out);
  for (const Lie& lie : lies) {
    SCOPED_TRACE(lie.name);
    // Each lie starts from a fresh copy, so that lies do not add up and a refusal can be put down
    // to one cause.
    std::string z = honest;
    // A failed ASSERT here leaves this helper but not the test that called it, which goes on with
    // its next line.
    ASSERT_TRUE(lie.tell(z));
    ASSERT_FALSE(paths::writeFile(zip, z, 0644));
    unzipOutcome u = ::unpack(zip, dest);
    EXPECT_EQ(u.refused, lie.cause);
    ASSERT_TRUE(u.err);
    EXPECT_EQ(u.err.text(), "the archive cannot be unpacked: " + lie.cause);
    // A refusal is not damage: the two are reported apart.
    EXPECT_FALSE(u.damaged);
    EXPECT_EQ(treeOf(out), before);
  }
}

TEST_F(Unzip, ArchivesThatLieInTheirDirectoryAreRefusedBeforeAnythingIsWritten) {
  std::vector<ZipEntry> entries = {dirEntry("top/"), dirEntry("top/new/")};
  for (const char* n : {"a", "b", "c", "d", "e"})
    entries.push_back(fileEntry(std::string("top/") + n, std::string(n) + " from the archive"));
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
         // Five times 0xF0000000 (4,026,531,840) is 20,132,659,200 bytes, the 20.1 GB of the
         // message; the limit of 16 GiB is 17,179,869,184, the 17.2 GB. Four such entries would
         // stay under it, so all five are needed.
         for (const char* n : {"a", "b", "c", "d", "e"})
           if (!setDeclaredSize(z, std::string("top/") + n, 0xF0000000)) return false;
         return true;
       },
       "it needs 20.1 GB, more than the 17.2 GB an archive may unpack to"},
  };
  ASSERT_FALSE(paths::mkdirAll(dest));
  // "a" is a name the archive also holds and "mine" one it does not, so both overwriting and
  // clearing out would show in the tree.
  ASSERT_FALSE(paths::writeFile(dest + "/a", "a as it was", 0644));
  ASSERT_FALSE(paths::writeFile(dest + "/mine", "the player's", 0644));
  expectEachRefusedLeavingTheTree(honest.value, lies, zip, dest, dir / "out");
  // The honest archive unpacks.
  ASSERT_FALSE(paths::writeFile(zip, honest.value, 0644));
  // The counterpart to the refusals: the same bytes without a lie must pass, so the refusals do
  // not come from the honest archive itself.
  ASSERT_FALSE(unzip(zip, dest));
  EXPECT_EQ(paths::readFile(dest + "/c").value, "c from the archive");
}

TEST_F(Unzip, AnEntryLargerThanItSaysIsStoppedAndWhatWasThereStays) {
  // Both ways of packing are tried, since a stored entry is copied and a deflated one inflated,
  // and each has to hold to the declared size.
  for (bool store : {true, false}) {
    SCOPED_TRACE(store ? "stored" : "deflated");
    ZipEntry big = fileEntry("top/b", std::string(100000, 'b'));
    big.store = store;
    Result<std::string> z = zipBytes({fileEntry("top/a", "a"), big});
    ASSERT_FALSE(z.err);
    // The directory now says 1,000 bytes for data that holds 100,000.
    ASSERT_TRUE(setDeclaredSize(z.value, "top/b", 1000));
    ASSERT_FALSE(paths::writeFile(zip, z.value, 0644));
    ASSERT_FALSE(paths::mkdirAll(dest));
    ASSERT_FALSE(paths::writeFile(dest + "/b", "b as it was", 0644));
    unzipOutcome u = ::unpack(zip, dest);
    ASSERT_TRUE(u.err);
    EXPECT_EQ(u.refused, "an entry is larger than it says");
    // Found while the entry is being written and not beforehand, so the text begins with the
    // entry's name instead of "the archive cannot be unpacked", and "a" is already there.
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
  // Both names now lead to the same file, so writing into dest/b would change the game's data too.
  // Renaming a new file over dest/b moves only that name.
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
  // A failed checksum is the archive's fault, so damaged is set, unlike for a refusal.
  EXPECT_TRUE(u.damaged);
  EXPECT_EQ(u.err.text(), "CRC error");
  EXPECT_EQ(paths::readFile(dest + "/b").value, "b from the archive");
  EXPECT_EQ(paths::readFile(elsewhere).value, "the game's data");
  EXPECT_EQ(paths::readFile(dest + "/c").value, "c as it was")
      << "a failed entry replaced its file";
  // The exact listing also shows that the failed entry's temporary file is gone.
  EXPECT_EQ(paths::list(dest), (std::vector<std::string>{"b", "c"}));
}

TEST_F(Unzip, ADeepNameUnpacks) {
  // 800 levels: every folder is made once, and the name is looked at element
  // by element (its cost grows with its length, not with its square).
  std::string name = "top/";
  // 800 levels of two bytes make 1,600, which leaves room for the destination under the limit of
  // 4,095 bytes for a path.
  for (int i = 0; i < 800; i++) name += "d/";
  ASSERT_FALSE(unpack({fileEntry(name + "f", "deep")}));
  EXPECT_EQ(paths::readFile(dest + "/" + name.substr(4) + "f").value, "deep");
}

// The entries' temporary files anywhere under the folder.
std::vector<std::string> partsUnder(const std::string& folder) {
  std::vector<std::string> found;
  // With an error code the walk ends quietly where it would otherwise throw. The stop test calls
  // this while the workers run, when the folder may not exist yet or files vanish during the walk.
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (n.starts_with(".zemblo-") && n.ends_with(".part")) found.push_back(it->path().string());
  }
  return found;
}

// A reader that takes the last end record would judge three harmless entries
// while libzip unpacks them all: the archive is refused, however its end reads.
TEST_F(Unzip, AnArchiveWithMoreThanOneDirectoryIsRefusedBeforeAnythingIsWritten) {
  std::vector<ZipEntry> entries = {dirEntry("top/")};
  for (const char* n : {"a", "b", "c", "d", "e"})
    entries.push_back(fileEntry(std::string("top/") + n, std::string(n) + " from the archive"));
  Result<std::string> honest = zipBytes(entries);
  // The decoy is a whole archive of its own, with three names the honest one also has.
  Result<std::string> decoy =
      zipBytes({fileEntry("top/a", "a"), fileEntry("top/b", "b"), fileEntry("top/c", "c")});
  ASSERT_FALSE(honest.err);
  ASSERT_FALSE(decoy.err);
  const std::string twoDirs = "it has more than one directory";
  const Lie lies[] = {
      {"a decoy directory in the end record's comment, hiding an overlap",
       [&](std::string& z) {
         // Two lies in one: the real directory has an overlap, and the decoy would draw a reader
         // away from it. The expected cause is the second directory, not the overlap.
         return pointAt(z, "top/e", "top/a") && addDecoyDirectory(z, decoy.value, true);
       },
       twoDirs},
      {"a decoy directory after the end record",
       [&](std::string& z) { return addDecoyDirectory(z, decoy.value, false); }, twoDirs},
      {"an end record's signature in the comment",
       [](std::string& z) {
         return setComment(z, std::string("notes PK\x05\x06 and the text after it", 35));
       },
       twoDirs},
      {"a zip64 end record that says otherwise than the plain one",
       [](std::string& z) { return addZip64End(z, 3); }, "its end records disagree"},
  };
  ASSERT_FALSE(paths::mkdirAll(dest));
  ASSERT_FALSE(paths::writeFile(dest + "/a", "a as it was", 0644));
  expectEachRefusedLeavingTheTree(honest.value, lies, zip, dest, dir / "out");
  // A comment without a signature (a code host's holds the revision) is no decoy.
  std::string z = honest.value;
  ASSERT_TRUE(setComment(z, "0123456789abcdef0123456789abcdef01234567"));
  ASSERT_FALSE(paths::writeFile(zip, z, 0644));
  ASSERT_FALSE(unzip(zip, dest));
  EXPECT_EQ(paths::readFile(dest + "/e").value, "e from the archive");
}

// 300 folder entries 2,000 levels deep, sharing their folders: each folder is
// made or checked once, so the time grows with the length of the names, not
// with its square (looking at every level of every entry again took a minute).
TEST_F(Unzip, DeepFoldersCostTheLengthOfTheirNames) {
  const std::string root = paths::clean(dest);
  // As deep as a path of 4,095 bytes allows below this destination, up to 2,000.
  const size_t depth = std::min<size_t>(2000, (4093 - root.size()) / 2);
  ASSERT_GE(depth, 1900u) << "the temporary folder's path is too long for this test";
  std::string chain = "top/";
  // Starts at 1 because the numbered folder added below is the last level.
  for (size_t i = 1; i < depth; i++) chain += "d/";
  std::vector<ZipEntry> entries;
  // Counting from 100 to 399 gives 300 names of the same length, so the bound on the path holds
  // for all of them.
  for (int i = 100; i < 400; i++) entries.push_back(dirEntry(chain + std::to_string(i) + "/"));
  entries.push_back(fileEntry(chain + "f", "deep"));
  ASSERT_FALSE(writeZip(zip, entries));

  // The clock starts after the archive is written, so only the unpacking is measured.
  const auto t0 = std::chrono::steady_clock::now();
  Error e = unzip(zip, dest);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  ASSERT_FALSE(e) << e.text();
  std::printf("[   FIGURE ] 300 folder entries %zu levels deep unpacked in %.3f s\n", depth, took);
  // Puts the figure into the test report as well as on the screen.
  RecordProperty("seconds", std::to_string(took));
  EXPECT_LT(took, 10.0);  // far above the figure, far below the square's minute
  EXPECT_TRUE(paths::isDir(dest + "/" + chain.substr(4) + "399"));
  EXPECT_EQ(paths::readFile(dest + "/" + chain.substr(4) + "f").value, "deep");
}

TEST_F(Unzip, NamesLongerThanTheSystemTakesAreRefusedBeforeAnythingIsWritten) {
  const std::string root = paths::clean(dest);
  // The name of an entry whose target path is exactly n bytes long.
  auto pathOf = [&root](size_t n) {
    std::string rest;
    size_t room = n - root.size() - 1;
    // Fills up with parts of 200 bytes and a slash, well below the limit for one part, and leaves
    // 1 to 201 bytes for the last, so it is never empty. For n = 4095 and a root of 40 bytes, room
    // is 4,054; twenty rounds take 4,020 and leave 34.
    for (; room > 201; room -= 201) rest += std::string(200, 'q') + "/";
    return "top/" + rest + std::string(room, 'r');
  };
  const std::string longPart = "one of its names has a part longer than 255 bytes";
  const struct {
    const char* what;
    // An empty refused means the archive has to unpack. The cases stand in pairs on either side of
    // a limit: 255 and 256 bytes for a part, 4,095 and 4,096 for a path.
    std::string name, refused;
  } cases[] = {
      {"a part of 255 bytes", "top/" + std::string(255, 'p'), ""},
      {"a file of 256 bytes", "top/" + std::string(256, 'p'), longPart},
      {"a folder of 256 bytes", "top/" + std::string(256, 'p') + "/f", longPart},
      {"a path of 4,095 bytes", pathOf(4095), ""},
      {"a path of 4,096 bytes", pathOf(4096),
       "one of its names makes a path longer than 4,095 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed each time so that the check for out at the end speaks of this case alone. The good
    // entries before the long name would leave traces if the names were judged one by one while
    // writing.
    std::filesystem::remove_all(dir / "out");
    ASSERT_FALSE(
        writeZip(zip, {dirEntry("top/"), fileEntry("top/first", "1"), fileEntry(c.name, "x")}));
    unzipOutcome u = ::unpack(zip, dest);
    EXPECT_EQ(u.refused, c.refused);
    if (c.refused.empty()) {
      EXPECT_FALSE(u.err) << u.err.text();
      EXPECT_EQ(paths::readFile(dest + "/" + c.name.substr(4)).value, "x");
      continue;
    }
    ASSERT_TRUE(u.err);
    EXPECT_EQ(u.err.text(), "the archive cannot be unpacked: " + c.refused);
    EXPECT_FALSE(exists(dir / "out")) << "something was written";
  }
}

// A stop (the player's Cancel, or a close) ends the unpacking within moments,
// inside a large entry and between small ones, and leaves no temporary file.
TEST_F(Unzip, AStopEndsTheUnpackingAtOnce) {
  ZipEntry big = fileEntry("top/big", "");
  // 1 GiB, so that its temporary file is there long enough to be noticed and the stop falls inside
  // the entry.
  big.zeros = uint64_t(1) << 30;
  std::vector<ZipEntry> many = {dirEntry("top/")};
  char name[32];
  for (int i = 0; i < 5000; i++) {
    std::snprintf(name, sizeof name, "top/f%04d", i);
    many.push_back(fileEntry(name, "x"));
  }
  const struct {
    const char* what;
    std::vector<ZipEntry> entries;
    // Polled by the second thread; the stop is raised once it returns true, so it comes in the
    // middle of the work and not before it.
    std::function<bool()> underWay;
  } cases[] = {
      {"inside a large entry",
       {dirEntry("top/"), fileEntry("top/first", "1"), big},
       [this] { return !partsUnder(dest).empty(); }},
      {"between entries", many, [this] { return exists(dest + "/f0010"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir / "out");
    ASSERT_FALSE(writeZip(zip, c.entries));
    std::atomic<bool> stop{false};
    // Written by the second thread and read only after join(), so it needs no lock.
    std::chrono::steady_clock::time_point raised;
    std::thread canceller([&] {
      // A limit on the wait: if the awaited state never shows, the stop is raised anyway and the
      // thread ends, so join() cannot hang.
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!c.underWay() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Taken before the flag is set, so the measured time covers all of the reaction to it.
      raised = std::chrono::steady_clock::now();
      stop = true;
    });
    unzipOutcome u = ::unpack(zip, dest, &stop);
    // Taken before join(), so that waiting for the other thread is not counted.
    const auto ended = std::chrono::steady_clock::now();
    canceller.join();
    const double took = std::chrono::duration<double>(ended - raised).count();
    std::printf("[   FIGURE ] stopped %s %.3f s after the stop\n", c.what, took);
    // An unpacking that finished before the stop fails here. Its time would be negative and would
    // pass the limit below.
    ASSERT_TRUE(u.err);
    EXPECT_EQ(u.err.text(), "the unpacking was stopped");
    EXPECT_FALSE(u.damaged);
    EXPECT_LT(took, 10.0);
    EXPECT_EQ(partsUnder(dir / "out"), std::vector<std::string>());
    EXPECT_FALSE(exists(dest + "/big"));
    // One is taken off for the entry "top/", which leaves no name in dest: fewer than 2 files in
    // the first case, fewer than 5,000 in the second.
    EXPECT_LT(paths::list(dest).size(), c.entries.size() - 1) << "nothing was stopped";
  }
}

// Temporary files of an unpacking that a killed process cut short: those in the
// destination and in the folders the archive walks into go; folders, links
// and the files of other names stay.
TEST_F(Unzip, TemporaryFilesOfAnEarlierUnpackingAreRemoved) {
  const std::string elsewhere = dir / "elsewhere.part";
  ASSERT_FALSE(paths::writeFile(elsewhere, "not ours", 0644));
  // Old123 lies in dest itself, Old456 in a folder the archive uses, Old789 in one it does not.
  // ".zemblo-.part" has nothing between its two ends and "keep.part" lacks the beginning, so
  // neither counts as a temporary file.
  for (const char* f : {"/.zemblo-Old123.part", "/src/.zemblo-Old456.part",
                        "/other/.zemblo-Old789.part", "/src/.zemblo-.part", "/src/keep.part"}) {
    ASSERT_FALSE(paths::mkdirAll(paths::dir(dest + f)));
    ASSERT_FALSE(paths::writeFile(dest + f, "half", 0644));
  }
  // A folder and a link with fitting names: only regular files may be removed.
  ASSERT_FALSE(paths::mkdirAll(dest + "/src/.zemblo-Dir.part"));
  ASSERT_EQ(::symlink(elsewhere.c_str(), (dest + "/src/.zemblo-Link.part").c_str()), 0);
  ASSERT_FALSE(unpack({dirEntry("top/"), fileEntry("top/src/a.c", "a")}));
  EXPECT_EQ(paths::list(dest), (std::vector<std::string>{"other", "src"}));
  EXPECT_EQ(paths::list(dest + "/src"),
            (std::vector<std::string>{".zemblo-.part", ".zemblo-Dir.part", ".zemblo-Link.part",
                                      "a.c", "keep.part"}));
  // A folder the archive does not hold is not looked into.
  EXPECT_EQ(paths::list(dest + "/other"), std::vector<std::string>{".zemblo-Old789.part"});
  EXPECT_EQ(paths::readFile(elsewhere).value, "not ours");
}

// A Rebuild on a nearly full disk: the files it replaces give their space back,
// so it is not refused when it fits (a 1 MiB file system of its own; mounting
// needs root, skipped otherwise).
TEST_F(Unzip, ARebuildOnANearlyFullDiskCountsTheFilesItReplacesAsFree) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  const std::string mnt = dir / "small";
  ASSERT_FALSE(paths::mkdirAll(mnt));
  if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  // Declared once the mount has succeeded, so it undoes only a mount that was made. It runs on
  // every way out of the test and before the fixture's temporary folder is destroyed; MNT_DETACH
  // lets it work while something is still in use.
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{mnt};
  const std::string tree = mnt + "/dest";
  std::vector<ZipEntry> entries = {dirEntry("top/")};
  for (int i = 0; i < 40; i++)
    entries.push_back(
        fileEntry("top/f" + std::to_string(i), std::string(8192, char('a' + i % 26))));
  ASSERT_FALSE(writeZip(zip, entries));
  ASSERT_FALSE(unzip(zip, tree));  // 320 kB of the 1 MiB
  // Fills the file system until about `left` bytes are free.
  auto fillTo = [&mnt](uint64_t left) {
    // The old filler goes first, so that its own space counts as free when the new size is worked
    // out.
    std::filesystem::remove(mnt + "/filler");
    uint64_t free = paths::freeSpace(mnt).value;
    // The stream is a temporary and closes at the end of the statement, so the bytes are written
    // out before the free space is next asked for.
    std::ofstream(mnt + "/filler", std::ios::binary) << std::string(free - left, 'z');
  };
  fillTo(100 * 1024);
  // The 40 files of 8,192 bytes take 327,680; the margin of 16,384 brings that to 344,064. About
  // 102,400 are free, so without the files to be replaced it would not fit; with them there are
  // some 430,000.
  ASSERT_LT(paths::freeSpace(mnt).value, 344064u);  // less than the archive needs with its margin
  unzipOutcome u = ::unpack(zip, tree);
  EXPECT_FALSE(u.err) << u.err.text();
  EXPECT_EQ(paths::list(tree).size(), 40u);

  // Half the files gone: what is left to give back does not make room.
  for (int i = 0; i < 20; i++) ASSERT_FALSE(paths::removeFile(tree + "/f" + std::to_string(i)));
  // Filled again because removing 20 files gave back 163,840 bytes. The 20 that remain can give
  // back as much once more, and with 102,400 free that makes 266,240, short of 344,064.
  fillTo(100 * 1024);
  u = ::unpack(zip, tree);
  EXPECT_TRUE(
      std::string(u.refused).starts_with("it needs 344.1 kB with room to spare, more than the "))
      << u.refused;
  // Start and end of the message are checked apart, because the free space named between them
  // depends on how closely the filler hit its mark.
  EXPECT_TRUE(u.refused.ends_with(" free once the files it replaces are gone")) << u.refused;
  // The refusal came before any writing: no removed file is back, and those still there were kept.
  EXPECT_EQ(paths::list(tree).size(), 20u);
}

}  // namespace
