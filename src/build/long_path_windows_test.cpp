// File operations through the "\\?\" form of paths. The system trims trailing
// dots and spaces from the elements of a plain path (Wine as Windows does), so
// an operation that took the plain form would miss a folder named "x." and
// look for "x" instead: every operation here works in a tree made of such
// names, which also lies deeper than 300 characters.
#include <gtest/gtest.h>
#include <windows.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "build/build_log.h"
#include "core/hash_file.h"
#include "core/log.h"
#include "core/outfile.h"
#include "core/paths.h"
#include "core/utf16_windows.h"
#include "net/fetch.h"
#include "net/zip_directory.h"
#include "test_env.h"

namespace {

DWORD attributesOf(const std::wstring& w) {
  return GetFileAttributesW(w.c_str());
}
bool reachedLong(const std::string& p) {
  return attributesOf(widen("\\\\?\\" + p)) != INVALID_FILE_ATTRIBUTES;
}
bool reachedPlain(const std::string& p) {
  return attributesOf(widen(p)) != INVALID_FILE_ATTRIBUTES;
}

// Writes an archive of these files (name, contents) with libzip.
bool writeZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& files) {
  int code = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) return false;
  for (const auto& [name, data] : files) {
    zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
    if (!src || zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(src);
      zip_discard(za);
      return false;
    }
  }
  return zip_close(za) == 0;
}

// Removes the tree with the program's own operations (TempDir's removal takes
// plain paths, which cannot reach it).
void removeTree(const std::string& p) {
  for (const std::string& n : paths::list(p)) {
    std::string c = paths::join(p, n);
    if (paths::isDir(c) && !paths::isLink(c))
      removeTree(c);
    else
      EXPECT_FALSE(paths::removeFile(c)) << c;
  }
  EXPECT_FALSE(paths::removeFile(p)) << p;
}

class LongPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    top = paths::join(tmp.path(), "deep.");
    root = top;
    for (char c = 'a'; c < 'g'; c++) root = paths::join(root, std::string(45, c) + ".");
    root = paths::join(root, "end ");
    ASSERT_GT(root.size(), 300u);
    ASSERT_FALSE(paths::mkdirAll(root));
    ASSERT_TRUE(reachedLong(root));
    // What shows the long form: the plain one does not reach the tree.
    ASSERT_FALSE(reachedPlain(root));
  }
  void TearDown() override {
    if (paths::isDir(top)) removeTree(top);
    EXPECT_FALSE(reachedLong(top));
  }

  TempDir tmp;
  std::string top, root;
};

}  // namespace

TEST(LongPathForm, OfEveryKindOfPath) {
  struct {
    std::string in, want;
  } cases[] = {
      {"C:\\Users\\p\\zemblo", "\\\\?\\C:\\Users\\p\\zemblo"},
      {"C:/Users/p/./x/../zemblo/", "\\\\?\\C:\\Users\\p\\zemblo"},
      {"c:\\", "\\\\?\\c:\\"},
      {"C:\\a.\\b ", "\\\\?\\C:\\a.\\b "},  // kept as they are
      {"\\\\nas\\games\\Steam\\x", "\\\\?\\UNC\\nas\\games\\Steam\\x"},
      {"//nas/games/x", "\\\\?\\UNC\\nas\\games\\x"},
      {"\\\\?\\C:\\already\\long", "\\\\?\\C:\\already\\long"},
      {"\\\\.\\pipe\\x", "\\\\.\\pipe\\x"},
      {"", ""},
      // Devices keep the plain form that names them.
      {"NUL", "NUL"},
      {"C:\\x\\con.txt", "C:\\x\\con.txt"},
      {"C:\\x\\Com7", "C:\\x\\Com7"},
      {"C:\\x\\com0", "\\\\?\\C:\\x\\com0"},
      {"C:\\x\\nullable", "\\\\?\\C:\\x\\nullable"},
  };
  for (auto& c : cases) EXPECT_EQ(paths::longPath(c.in), c.want) << c.in;

  // A relative path is completed with the current folder, a rooted one with
  // its drive.
  std::wstring cwd(GetCurrentDirectoryW(0, nullptr), L'\0');
  cwd.resize(GetCurrentDirectoryW(DWORD(cwd.size()), cwd.data()));
  std::string here = narrow(cwd.data(), cwd.size());
  EXPECT_EQ(paths::longPath("sub\\x."), "\\\\?\\" + paths::join(here, "sub", "x."));
  EXPECT_EQ(paths::longPath("\\top\\x"), "\\\\?\\" + here.substr(0, 2) + "\\top\\x");
}

TEST_F(LongPaths, FilesAndFoldersAreMadeReadRenamedListedAndRemoved) {
  std::string sub = paths::join(root, "sub.");
  ASSERT_FALSE(paths::mkdirAll(sub));
  EXPECT_TRUE(reachedLong(sub));
  EXPECT_TRUE(paths::isDir(sub));
  EXPECT_FALSE(paths::isLink(sub));

  std::string a = paths::join(root, "a."), b = paths::join(root, "b ");
  ASSERT_FALSE(paths::writeFile(a, "one", 0644));
  EXPECT_TRUE(reachedLong(a));
  EXPECT_TRUE(paths::fileExists(a));
  EXPECT_EQ(paths::readFile(a).value, "one");
  EXPECT_EQ(paths::list(root), (std::vector<std::string>{"a.", "sub."}));

  ASSERT_FALSE(paths::replaceFile(a, b));
  EXPECT_FALSE(paths::fileExists(a));
  EXPECT_EQ(paths::readFile(b).value, "one");

  // An output file: created, written, made read-only, replaced into place.
  Result<OutFile> out = OutFile::create(paths::join(sub, "c."), 0644);
  ASSERT_FALSE(out.err) << out.err.text();
  ASSERT_FALSE(out.value.write("two"));
  ASSERT_FALSE(out.value.setMode(0444));
  ASSERT_FALSE(out.value.close());
  EXPECT_TRUE(attributesOf(widen(paths::longPath(out.value.path()))) & FILE_ATTRIBUTE_READONLY);
  ASSERT_FALSE(out.value.setMode(0644));
  ASSERT_FALSE(paths::replaceFile(out.value.path(), b));
  EXPECT_EQ(paths::readFile(b).value, "two");

  // A temporary file, and one discarded.
  Result<OutFile> t = OutFile::temp(sub, "part-", ".");
  ASSERT_FALSE(t.err) << t.err.text();
  ASSERT_FALSE(t.value.write("three"));
  ASSERT_FALSE(t.value.close());
  EXPECT_EQ(paths::readFile(t.value.path()).value, "three");
  Result<OutFile> gone = OutFile::temp(sub, "gone-", " ");
  ASSERT_FALSE(gone.err) << gone.err.text();
  std::string gonePath = gone.value.path();
  EXPECT_TRUE(reachedLong(gonePath));
  gone.value.discard();
  EXPECT_FALSE(reachedLong(gonePath));

  // The logs, and a file hashed as the copy check reads it.
  std::string launcherLog = paths::join(sub, "launcher.log.");
  logsys::append(launcherLog, "one\n");
  logsys::append(launcherLog, "two\n");
  EXPECT_EQ(paths::readFile(launcherLog).value, "one\ntwo\n");
  Result<LogFile> buildLog = createBuildLog(paths::join(sub, "build.log."), nullptr);
  ASSERT_FALSE(buildLog.err) << buildLog.err.text();
  writeTranscript(buildLog.value.get(), "line\n");
  buildLog.value.reset();
  EXPECT_EQ(paths::readFile(paths::join(sub, "build.log.")).value, "line\n");
  Result<std::string> hash = hashFile(launcherLog);
  ASSERT_FALSE(hash.err) << hash.err.text();
  ASSERT_FALSE(paths::writeFile(paths::join(tmp.path(), "plain.log"), "one\ntwo\n", 0644));
  EXPECT_EQ(hash.value, hashFile(paths::join(tmp.path(), "plain.log")).value);
  ASSERT_FALSE(paths::removeFile(launcherLog));
  ASSERT_FALSE(paths::removeFile(paths::join(sub, "build.log.")));

  Result<unsigned long long> space = paths::freeSpace(sub);
  EXPECT_FALSE(space.err) << space.err.text();
  EXPECT_GT(space.value, 0u);

  ASSERT_FALSE(paths::removeFile(t.value.path()));
  ASSERT_FALSE(paths::removeFile(b));
  ASSERT_FALSE(paths::removeFile(sub));
  EXPECT_TRUE(paths::list(root).empty());
  EXPECT_FALSE(paths::isDir(sub));
}

TEST_F(LongPaths, AnArchiveThereIsCheckedAndUnpacked) {
  // libzip writes the archive where plain paths reach; it is then moved in.
  std::string made = paths::join(tmp.path(), "src.zip");
  ASSERT_TRUE(writeZip(made, {{"top/data/level/leaf.txt", "leaf"}, {"top/readme.txt", "readme"}}));
  std::string zip = paths::join(root, "src.zip.");
  ASSERT_FALSE(paths::replaceFile(made, zip));

  Result<zipDirectory> d = readZipDirectory(zip);
  ASSERT_FALSE(d.err) << d.err.text();
  EXPECT_GT(d.value.archiveSize, 0u);

  std::string dest = paths::join(root, "out.");
  ASSERT_FALSE(paths::mkdirAll(dest));
  Error e = unzip(zip, dest);
  ASSERT_FALSE(e) << e.text();
  EXPECT_EQ(paths::readFile(paths::join(dest, "data", "level", "leaf.txt")).value, "leaf");
  EXPECT_EQ(paths::readFile(paths::join(dest, "readme.txt")).value, "readme");
  EXPECT_FALSE(reachedPlain(paths::join(dest, "readme.txt")));
}
