// The program's own files with something else in their place: a FIFO, held open
// or not, and a link to /dev/zero are refused at once by every way the program
// opens its files, and neither read nor written; a regular file, or a link to
// one, opens as before; and a read stops at its cap.
#include "core/regular_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "core/log.h"
#include "core/outfile.h"
#include "core/paths.h"
#include "special_file.h"
#include "test_env.h"

namespace {

bool saysNotRegular(const Error& e) {
  return e.text().ends_with(": not a regular file");
}

Error opened(const std::string& p, regularFile::Open how) {
  Result<int> fd = regularFile::open(p, how);
  if (!fd.err) ::close(fd.value);
  return fd.err;
}

}  // namespace

TEST(RegularFile, WhatIsNoRegularFileIsRefusedAtOnceAndLeftAlone) {
  IsolatedHome h;
  const std::string own = h.dir / "own";
  struct Way {
    const char* name;
    std::string path;
    std::function<Error(const std::string&)> open;
    bool reports = true;  // the error comes back (the launcher log only drops its line)
  } ways[] = {
      {"readFile", own, [](const std::string& p) { return paths::readFile(p).err; }},
      {"writeFile", own, [](const std::string& p) { return paths::writeFile(p, "x", 0644); }},
      {"OutFile::create", own,
       [](const std::string& p) {
         Result<OutFile> f = OutFile::create(p, 0666);
         if (!f.err) f.value.write("x");
         return f.err;
       }},
      {"check", own, [](const std::string& p) { return regularFile::check(p); }},
      {"update", own, [](const std::string& p) { return opened(p, regularFile::Open::update); }},
      {"the launcher log", logPath(),
       [](const std::string&) {
         note("a line %s", {"for the log"});
         return Error();
       },
       false},
  };
  const std::string content = R"({"root":"/from/the/fifo"})";
  for (Special s : allSpecials) {
    for (const Way& w : ways) {
      SCOPED_TRACE(std::string(w.name) + " of " + specialName(s));
      SpecialFile f(w.path, s, content);
      Error e = w.open(w.path);
      if (w.reports) {
        EXPECT_TRUE(saysNotRegular(e)) << e.text();
        EXPECT_EQ(e.text(), "open " + w.path + ": not a regular file");
      }
      // Nothing was taken out of the FIFO or put in.
      EXPECT_EQ(f.held(), s == Special::heldFifo ? content : "");
    }
  }
}

TEST(RegularFile, RegularFilesAndLinksToThemOpenAsBefore) {
  TempDir dir;
  const std::string file = dir.write("file", "data");
  ASSERT_EQ(::symlink(file.c_str(), (dir / "link").c_str()), 0);
  for (const std::string& p : {file, dir / "link"}) {
    SCOPED_TRACE(p);
    EXPECT_FALSE(regularFile::check(p));
    Result<std::string> r = paths::readFile(p);
    ASSERT_FALSE(r.err) << r.err.text();
    EXPECT_EQ(r.value, "data");
  }
  ASSERT_FALSE(paths::writeFile(dir / "link", "more data", 0644));
  EXPECT_EQ(slurp(file), "more data");
  // A missing file, or one that cannot be made, keeps the system's own words.
  EXPECT_EQ(paths::readFile(dir / "none").err.text(),
            "open " + (dir / "none") + ": No such file or directory");
  EXPECT_EQ(paths::writeFile(dir / "no/such/x", "x", 0644).text(),
            "open " + (dir / "no/such/x") + ": No such file or directory");
  // A new build log's name that is taken says so, whatever stands there.
  SpecialFile fifo(dir / "fifo", Special::fifo);
  bool taken = false;
  EXPECT_TRUE(regularFile::open(dir / "fifo", regularFile::Open::createNew, 0666, &taken).err);
  EXPECT_TRUE(taken);
}

TEST(RegularFile, AReadStopsAtItsCap) {
  TempDir dir;
  const size_t most = 1000;
  const std::string at = dir.write("at", std::string(most, 'x'));
  const std::string over = dir.write("over", std::string(most + 1, 'x'));
  Result<std::string> fits = paths::readFile(at, most);
  ASSERT_FALSE(fits.err) << fits.err.text();
  EXPECT_EQ(fits.value.size(), most);
  Result<std::string> big = paths::readFile(over, most);
  EXPECT_EQ(big.err.text(), "read " + over + ": too large (more than 1000 bytes)");
  EXPECT_EQ(big.value, "");
}
