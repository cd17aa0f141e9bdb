#include "find/known_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/paths.h"
#include "core/sha256.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace {

versionFile file(const std::string& path, const std::string& content, bool sized = false) {
  versionFile f{path, sha256Hex(content), std::nullopt};
  if (sized) f.Size = content.size();
  return f;
}

// Three copies: two that the project builds (one naming its pak by a wildcard)
// and a demo it knows but cannot build.
std::vector<version> known() {
  return {{"Steam, 1.2", {file("game.exe", "steam exe", true), file("data.pak", "pak 1")}, true, ""},
          {"GOG, 1.1", {file("game.exe", "gog exe!"), file("*.pak", "pak 1")}, true, ""},
          {"Demo, 0.9", {file("demo.exe", "demo")}, false, "The demo lacks the second act."}};
}

std::vector<std::string> names(const std::vector<fileHash>& hs) {
  std::vector<std::string> n;
  for (const fileHash& h : hs) n.push_back(h.Name);
  return n;
}

}  // namespace

TEST(KnownCopy, WhichVersionAFolderHolds) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    copyCheck::kind was;
    int version;
    std::string file, sha256;
  };
  const Case cases[] = {
      {"Steam", {{"game.exe", "steam exe"}, {"data.pak", "pak 1"}}, copyCheck::known, 0, "", ""},
      // The wildcard names the first matching file in sorted order, in any letter case.
      {"GOG", {{"game.exe", "gog exe!"}, {"Data.PAK", "pak 1"}, {"zz.pak", "other"}},
       copyCheck::known, 1, "", ""},
      {"the demo", {{"demo.exe", "demo"}}, copyCheck::known, 2, "", ""},
      {"one byte changed", {{"game.exe", "steam exE"}, {"data.pak", "pak 1"}}, copyCheck::unknown,
       -1, "game.exe", sha256Hex("steam exE")},
      // The right size and the wrong hash, after a file that matches: the copy
      // that comes closest is named, with the file that differs in its order.
      {"a wrong pak", {{"game.exe", "steam exe"}, {"data.pak", "pak 2"}}, copyCheck::unknown, -1,
       "data.pak", sha256Hex("pak 2")},
      {"a pak missing", {{"game.exe", "steam exe"}}, copyCheck::unknown, -1, "data.pak", ""},
      // Steam's exe has another size, so GOG comes closest; its wildcard, which
      // matches nothing, is named as it is written.
      {"only GOG's exe", {{"game.exe", "gog exe!"}}, copyCheck::unknown, -1, "*.pak", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    for (auto& [n, data] : c.files) tmp.write(n, data);
    copyCheck r = checkCopy(tmp.path(), known(), {});
    EXPECT_EQ(r.was, c.was);
    EXPECT_EQ(r.version, c.version);
    EXPECT_EQ(r.file, c.file);
    EXPECT_EQ(r.sha256, c.sha256);
  }
}

TEST(KnownCopy, AFileOfNoVersionsSizeIsNeverRead) {
  TempDir tmp;
  tmp.write("big.dat", std::string(3 << 20, 'b'));
  tmp.write("game.exe", "gog exe!");
  std::vector<version> vs = {
      {"Big", {versionFile{"big.dat", sha256Hex("x"), 12}, file("game.exe", "gog exe!")}, true, ""},
      {"Small", {file("game.exe", "gog exe!")}, true, ""}};
  uint64_t calls = 0;
  copyCheck r = checkCopy(tmp.path(), vs, {}, {nullptr, [&](int) { calls++; }});
  EXPECT_EQ(r.was, copyCheck::known);
  EXPECT_EQ(r.version, 1);
  EXPECT_EQ(names(r.hashes), (std::vector<std::string>{"game.exe"}));  // big.dat: no hash
}

TEST(KnownCopy, AnUnchangedFolderIsNotReadAgainAndAChangedOneIs) {
  TempDir tmp;
  std::string exe = tmp.write("game.exe", "steam exe");
  tmp.write("data.pak", "pak 1");
  copyCheck first = checkCopy(tmp.path(), known(), {});
  ASSERT_EQ(first.version, 0);
  EXPECT_EQ(names(first.hashes), (std::vector<std::string>{"game.exe", "data.pak"}));

  // The same size and time, other bytes: a check that read it would not know it.
  fs::file_time_type t = fs::last_write_time(exe);
  tmp.write("game.exe", "XXXXXXXXX");
  fs::last_write_time(exe, t);
  int reads = 0;
  copyCheck again = checkCopy(tmp.path(), known(), first.hashes, {nullptr, [&](int) { reads++; }});
  EXPECT_EQ(again.was, copyCheck::known);
  EXPECT_EQ(again.version, 0);
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(again.hashes, first.hashes);

  // A new time: read again, and found out.
  fs::last_write_time(exe, t + std::chrono::seconds(5));
  copyCheck changed = checkCopy(tmp.path(), known(), again.hashes);
  EXPECT_EQ(changed.was, copyCheck::unknown);
  EXPECT_EQ(changed.file, "game.exe");
  EXPECT_EQ(changed.sha256, sha256Hex("XXXXXXXXX"));
}

TEST(KnownCopy, AFileRemovedWhileItIsReadCountsAsMissing) {
  TempDir tmp;
  std::string content(3 << 20, 'g');
  std::string exe = tmp.write("game.exe", content);
  std::vector<version> vs = {{"Big", {file("game.exe", content)}, true, ""}};
  copyCheck r = checkCopy(tmp.path(), vs, {}, {nullptr, [&](int) { fs::remove(exe); }});
  EXPECT_EQ(r.was, copyCheck::unknown);
  EXPECT_EQ(r.file, "game.exe");
  EXPECT_EQ(r.sha256, "");
  EXPECT_TRUE(r.hashes.empty());
}

TEST(KnownCopy, StopsWithinAPieceAndKeepsWhatItRead) {
  TempDir tmp;
  std::string content(16 << 20, 'g');
  tmp.write("a.pak", "pak 1");
  tmp.write("game.exe", content);
  std::vector<version> vs = {{"Big", {file("a.pak", "pak 1"), file("game.exe", content)}, true, ""}};
  std::atomic<bool> stop{false};
  int calls = 0;
  copyCheck r = checkCopy(tmp.path(), vs, {}, {&stop, [&](int p) {
                                                 calls++;
                                                 if (p > 0) stop = true;
                                               }});
  EXPECT_EQ(r.was, copyCheck::stopped);
  EXPECT_LE(calls, 3);  // the percentages of a piece or two of 16 MiB
  EXPECT_EQ(names(r.hashes), (std::vector<std::string>{"a.pak"}));
}
