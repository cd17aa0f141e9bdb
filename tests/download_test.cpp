// Downloads within whole builds: the numbers on the progress screen while a
// source arrives slowly, kept archives that make a Rebuild need no network, a
// dropped connection resumed, and archives refused with their reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "build_fixture.h"
#include "core/outfile.h"
#include "pixels.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui/palette.h"
#include "ui_faces.h"
#include "zip_builder.h"

namespace {

using namespace std::chrono_literals;

class Downloads : public BuildFixture {
 protected:
  // The progress screen as the frame loop draws it, saved as a picture when
  // ZEMBLO_TEST_SHOTS names a folder.
  void drawWork(const std::string& shotName) {
    app->srcs = testFaceSources();
    app->host = &window;
    window.x = window.y = -100;
    app->Draw(canvas);
    canvas.flush();
    const char* shots = std::getenv("ZEMBLO_TEST_SHOTS");
    if (!shots || !*shots) return;
    paths::mkdirAll(shots);
    Result<OutFile> f = OutFile::create(paths::join(shots, shotName), 0644);
    ASSERT_FALSE(f.err) << f.err.text();
    ASSERT_FALSE(canvas.writePNG(f.value));
  }
  // A revision of its own for each case (a kept one would not be downloaded).
  void newRevision() {
    static int n = 0;
    std::string r = std::to_string(++n);
    commit = app->commit = std::string(40 - r.size(), 'e') + r;
  }
  std::string timeLine() {
    std::lock_guard<std::mutex> l(app->mu);
    return app->timeLine();
  }
  // A project archive of about `size` bytes that do not compress.
  void serveLarge(size_t size) {
    std::string data(size, '\0');
    uint32_t x = 7;
    for (char& c : data) {
      x = x * 1103515245 + 12345;
      c = char(x >> 16);
    }
    ZipEntry e = fileEntry("tq-zemblo-x/data", data);
    e.store = true;
    host.archive(project, commit,
                 {dirEntry("tq-zemblo-x/"),
                  fileEntry("tq-zemblo-x/setup.sh", "#!/bin/sh\ntouch 'Go (zemblo).sh'\n", 0755),
                  e});
  }

  TestHost window;
  Canvas canvas{900, 580};
};

TEST_F(Downloads, TheTimeLineShowsTheDownloadWithAndWithoutALength) {
  struct Case {
    const char* name;
    bool length;
    std::string pattern;
  } cases[] = {
      {"with a length", true,
       R"(\d+s so far\. Downloading quarnvale/tq-zemblo: \d+\.\d kB of 3\d\d\.\d kB \(\d+\.\d kB/s\))"},
      {"without a length", false,
       R"(\d+s so far\. Downloading quarnvale/tq-zemblo: \d+\.\d kB \(\d+\.\d kB/s\))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newRevision();
    serveLarge(300000);
    host.pace(projectPath(), 60000);  // five seconds
    if (!c.length) host.noLength(projectPath());
    app->build();
    std::string line;
    ASSERT_TRUE(waitFor([&] {
      std::lock_guard<std::mutex> l(app->mu);
      line = app->timeLine();
      return app->dl.got >= 60000 && std::regex_match(line, std::regex(c.pattern));
    }, 30s)) << line;
    drawWork(c.length ? "download-with-length.png" : "download-without-length.png");
    // The line is drawn in the dim ink where the screen has it.
    EXPECT_GT(countColour(canvas, {36, 224, 700, 238}, dim), 0);
    // It moves on while the bytes come.
    std::string later;
    ASSERT_TRUE(waitFor([&] { return (later = timeLine()) != line; }, 10s));
    runToEnd();
    EXPECT_EQ(app->scr, scDone);
    EXPECT_TRUE(std::regex_search(
        buildLog(), std::regex("\nDownloaded quarnvale/tq-zemblo: 30\\d\\.\\d kB in [3-9]s\n")))
        << buildLog();
    // Past the download the line is as it always was.
    EXPECT_TRUE(std::regex_match(
        timeLine(), std::regex(R"(\d+s so far\. The first build is long; you can leave it running\.)")));
  }
}

TEST_F(Downloads, ARebuildOfTheSameRevisionNeedsNoNetwork) {
  serveSetup("#!/bin/sh\ntouch 'Go (zemblo).sh'\necho data > data.txt\n");
  host.archive(project, commit,
               {dirEntry("tq-zemblo-x/"),
                fileEntry("tq-zemblo-x/setup.sh", "#!/bin/sh\ntouch 'Go (zemblo).sh'\n", 0755),
                fileEntry("tq-zemblo-x/src/a.c", "int a;\n"),
                fileEntry("tq-zemblo-x/src/b.c", "int b;\n")});
  host.archive(assets, "main", {dirEntry("tq-assets-x/"), fileEntry("tq-assets-x/pic.txt", "p")});
  app->m.Sources = {{assets, "main", "tq-assets"}};
  app->build();
  runToEnd();
  ASSERT_EQ(app->scr, scDone);
  EXPECT_EQ(paths::list(root + "/.cache"),
            std::vector<std::string>{"quarnvale_tq-zemblo-" + commit + ".zip"});

  // The player changed one file and lost another; Rebuild puts both back with
  // no request for the project, while the branch is asked for again.
  ASSERT_FALSE(paths::writeFile(repoDir() + "/src/a.c", "changed", 0644));
  ASSERT_FALSE(paths::removeFile(repoDir() + "/src/b.c"));
  const int before = host.count(projectPath());
  app->build();
  runToEnd();
  EXPECT_EQ(app->scr, scDone);
  EXPECT_EQ(host.count(projectPath()), before) << "the kept revision was downloaded";
  EXPECT_EQ(host.count(FakeHost::archivePath(assets, "main")), 2);
  EXPECT_EQ(slurp(repoDir() + "/src/a.c"), "int a;\n");
  EXPECT_EQ(slurp(repoDir() + "/src/b.c"), "int b;\n");
  EXPECT_TRUE(linesHave("Unpacked " + project + " from the kept archive."));
}

TEST_F(Downloads, ADroppedConnectionIsResumedToTheSameTree) {
  serveLarge(300000);
  host.ranges(projectPath(), "\"abc\"");
  host.cut(projectPath(), 120000, 1);
  app->build();
  runToEnd();
  EXPECT_EQ(app->scr, scDone);
  std::vector<FakeHost::Seen> seen = host.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].range, "bytes=120000-");
  EXPECT_EQ(seen[1].ifRange, "\"abc\"");
  std::string log = buildLog();
  EXPECT_NE(log.find("The download of " + project + " broke off after 120.0 kB"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Resumed " + project + " at 120.0 kB."), std::string::npos) << log;
  // Byte for byte the archive's: the same as a build from one whole answer.
  std::string resumed = slurp(repoDir() + "/data");
  std::filesystem::remove_all(repoDir());
  std::filesystem::remove_all(root + "/.cache");
  app->build();
  runToEnd();
  EXPECT_EQ(resumed.size(), 300000u);
  EXPECT_EQ(slurp(repoDir() + "/data"), resumed);
}

TEST_F(Downloads, ARefusedArchiveSaysWhyAndTouchesNothing) {
  Result<std::string> z =
      zipBytes({dirEntry("tq-zemblo-x/"),
                fileEntry("tq-zemblo-x/setup.sh", "#!/bin/sh\ntouch 'Go (zemblo).sh'\n", 0755),
                fileEntry("tq-zemblo-x/a", "a"), fileEntry("tq-zemblo-x/b", "b")});
  ASSERT_FALSE(z.err);
  ASSERT_TRUE(pointAt(z.value, "tq-zemblo-x/b", "tq-zemblo-x/a"));
  host.serve(projectPath(), z.value);
  ASSERT_FALSE(paths::mkdirAll(repoDir()));
  ASSERT_FALSE(paths::writeFile(repoDir() + "/a", "mine", 0644));
  app->build();
  runToEnd();
  EXPECT_EQ(app->scr, scFail);
  EXPECT_EQ(app->reason, "The source archive of " + project +
                             " cannot be unpacked: two of its entries overlap.");
  EXPECT_TRUE(linesHave("the archive cannot be unpacked: two of its entries overlap"));
  EXPECT_EQ(paths::list(repoDir()), std::vector<std::string>{"a"});
  EXPECT_EQ(slurp(repoDir() + "/a"), "mine");
  EXPECT_EQ(paths::list(root), (std::vector<std::string>{"logs", "tq-zemblo"}));
}

}  // namespace
