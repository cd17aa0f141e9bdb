/*
 * Runs fetch against a local fake host and checks what lands in the destination, which error text
 * comes back and how many requests were made. The fixture points TMPDIR at its own folder and the
 * HTTP bases at its host before each test; afterwards it restores the bases and expects that
 * folder to be empty. Every test therefore also checks that the temporary archive is gone, after
 * failures as well as successes.
 */
#include "fetch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "fake_host.h"
#include "paths.h"
#include "test_env.h"

namespace {

// Permission bits of p, or 0 when it cannot be read, which matches none of the modes expected
// here.
unsigned modeOf(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A stored (not deflated) file of n bytes, so that the archive is about as large.
ZipEntry bigEntry(std::string name, size_t n) {
  ZipEntry e = fileEntry(std::move(name), std::string(n, 'x'));
  // Deflated, 300000 equal bytes would shrink to a few hundred, and the cut or stall at 1000 bytes
  // would never be reached.
  e.store = true;
  return e;
}

// A fake host for quarnvale/x and a private temporary folder, so that a
// temporary file left behind shows.
class Fetch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(paths::mkdirAll(tmp, 0700));
    env.set("TMPDIR", tmp);
    http::setBases(host.bases());
  }
  void TearDown() override {
    http::setBases(http::Bases());
    EXPECT_EQ(paths::list(tmp), std::vector<std::string>()) << "temporary files left behind";
  }
  std::string archivePath() const { return FakeHost::archivePath("quarnvale/x", "abc"); }
  std::vector<ZipEntry> project() const {
    return {dirEntry("x-abc/"), fileEntry("x-abc/setup.sh", "#!/bin/sh\necho hi\n", 0755),
            dirEntry("x-abc/src/"), fileEntry("x-abc/src/a.c", "int a;\n")};
  }

  // Declared first because tmp and dest are built from it, and destroyed last.
  TempDir dir;
  std::string tmp = dir / "tmp";
  std::string dest = dir / "build/x";
  ScopedEnv env;
  FakeHost host;
};

TEST_F(Fetch, DownloadsAndUnpacksWithoutTheTopFolder) {
  host.archive("quarnvale/x", "abc", project());
  ASSERT_FALSE(fetch("quarnvale/x", "abc", dest));
  EXPECT_EQ(paths::readFile(dest + "/src/a.c").value, "int a;\n");
  EXPECT_EQ(modeOf(dest + "/setup.sh"), 0755u);
  // The x-abc folder itself must not appear.
  EXPECT_EQ(paths::list(dest), (std::vector<std::string>{"setup.sh", "src"}));
  EXPECT_EQ(host.count(archivePath()), 1);
}

TEST_F(Fetch, ProjectFolderServedAsAnArchiveKeepsItsScriptRunnable) {
  std::string project = dir / "fixture";
  ASSERT_FALSE(paths::mkdirAll(project + "/tools"));
  ASSERT_FALSE(paths::writeFile(project + "/setup.sh", "#!/bin/sh\necho '[1/1] Done'\n", 0755));
  ASSERT_FALSE(paths::writeFile(project + "/tools/notes.txt", "n", 0600));
  ASSERT_EQ(::symlink("setup.sh", (project + "/run.sh").c_str()), 0);
  host.archiveDir("quarnvale/x", "abc", project, "x-abc");
  ASSERT_FALSE(fetch("quarnvale/x", "abc", dest));
  EXPECT_EQ(modeOf(dest + "/setup.sh"), 0755u);
  // Written as 0600 but unpacked as 0644: of the modes, the script's executable bits are what has
  // to survive. The symbolic link run.sh does not arrive at all.
  EXPECT_EQ(modeOf(dest + "/tools/notes.txt"), 0644u);
  EXPECT_EQ(paths::list(dest), (std::vector<std::string>{"setup.sh", "tools"}));
}

TEST_F(Fetch, NotFoundMakesNoTemporaryFile) {
  // A temporary folder that does not exist: trying to make the file would fail differently.
  env.set("TMPDIR", dir / "missing");
  Error e = fetch("quarnvale/x", "abc", dest);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.text(), "downloading quarnvale/x: 404 Not Found");
  EXPECT_FALSE(paths::isDir(dest));
}

TEST_F(Fetch, BodyCutOffIsADownloadErrorWithItsCause) {
  // Made beforehand so that the empty listing at the end shows nothing was unpacked.
  ASSERT_FALSE(paths::mkdirAll(dest));
  host.archive("quarnvale/x", "abc", {dirEntry("x-abc/"), bigEntry("x-abc/big", 300000)});
  host.cut(archivePath(), 1000);
  Error e = fetch("quarnvale/x", "abc", dest);
  ASSERT_TRUE(e);
  EXPECT_TRUE(e.text().starts_with("downloading quarnvale/x: ")) << e.text();
  ASSERT_NE(e.cause(), nullptr);
  // The cause holds the same message without the lead, so a caller can show either.
  EXPECT_EQ(e.text(), "downloading quarnvale/x: " + e.cause()->text());
  EXPECT_EQ(paths::list(dest), std::vector<std::string>());
}

TEST_F(Fetch, GitFolderIsLeftAlone) {
  host.archive("quarnvale/x", "abc", project());
  ASSERT_FALSE(paths::mkdirAll(dest + "/.git"));
  EXPECT_FALSE(fetch("quarnvale/x", "abc", dest));
  // The check for the folder comes before any request.
  EXPECT_EQ(host.total(), 0);
  EXPECT_EQ(paths::list(dest), std::vector<std::string>{".git"});
}

// Git writes a .git file, not a folder, in linked worktrees and submodules; fetch skips only for a
// folder.
TEST_F(Fetch, GitFileDoesNotCount) {
  host.archive("quarnvale/x", "abc", project());
  ASSERT_FALSE(paths::mkdirAll(dest));
  ASSERT_FALSE(paths::writeFile(dest + "/.git", "gitdir: ../elsewhere\n", 0644));
  EXPECT_FALSE(fetch("quarnvale/x", "abc", dest));
  EXPECT_EQ(host.count(archivePath()), 1);
  EXPECT_TRUE(paths::fileExists(dest + "/setup.sh"));
}

TEST_F(Fetch, FailuresBeforeTheBodyPassUnchanged) {
  host.archive("quarnvale/x", "abc", project());
  {
    // The host answers, but the first piece finds no folder to make its file in; that error
    // carries no "downloading" lead.
    env.set("TMPDIR", dir / "missing");
    Error e = fetch("quarnvale/x", "abc", dest);
    ASSERT_TRUE(e);
    EXPECT_EQ(e.text(), "open " + dir / "missing/zemblo-*.zip" + ": No such file or directory");
  }
  {
    std::string url;
    {
      // Destroyed at the end of this block, so its address no longer answers; the URL is saved
      // first for the expected message.
      FakeHost gone;
      url = gone.url();
      http::setBases(gone.bases());
    }
    // TMPDIR still names the missing folder, yet the error is the connection's: without a body no
    // file is tried.
    Error e = fetch("quarnvale/x", "abc", dest);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e.text().starts_with("GET " + url + "/quarnvale/x/archive/abc.zip: ")) << e.text();
  }
}

TEST_F(Fetch, NotAZipFails) {
  host.serve(archivePath(), "<html>not an archive</html>");
  Error e = fetch("quarnvale/x", "abc", dest);
  ASSERT_TRUE(e);
  // The download itself succeeded, so the unpacking error comes back without the lead.
  EXPECT_EQ(e.text(), "Not a zip archive");
}

TEST_F(Fetch, StopEndsAStalledDownload) {
  host.archive("quarnvale/x", "abc", {dirEntry("x-abc/"), bigEntry("x-abc/big", 300000)});
  host.stall(archivePath(), 1000, 120);
  std::atomic<bool> stop{false};
  std::thread raiser([&stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
  });
  Error e = fetch("quarnvale/x", "abc", dest, &stop);
  // Joined before the assertion, which returns from the test on failure: destroying a thread that
  // is still joinable ends the program.
  raiser.join();
  ASSERT_TRUE(e);
  // The lead shows that the stop came after the 200 answer, in the middle of the body.
  EXPECT_TRUE(e.text().starts_with("downloading quarnvale/x: ")) << e.text();
}

}  // namespace
