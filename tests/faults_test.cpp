// The installer under bad input, faults and load, with real parts: the fake code
// host misbehaving during a whole build, a build root on a full file system, a
// configuration folder that cannot be made, files of random bytes, a setup that
// leaves a hundred processes behind, and a setup that floods its output.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <sstream>

#include "build_fixture.h"
#include "find/manifest.h"
#include "test_host.h"
#include "zip_builder.h"

namespace {

using namespace std::chrono_literals;

// Bytes that do not compress, so that an archive holding them is as large.
std::string noise(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng());
  return s;
}

class Faults : public BuildFixture {
 protected:
  // The project's archive for the current commit: the setup script and data.
  std::string projectZip(const std::string& script, ZipEntry data) {
    Result<std::string> z =
        zipBytes({dirEntry("tq-zemblo-x/"), fileEntry("tq-zemblo-x/setup.sh", script, 0755), data});
    EXPECT_FALSE(z.err) << z.err.text();
    return z.value;
  }
  // A fresh revision, so that misbehaviour set at one archive path does not carry over.
  void newCommit(const std::string& c) { commit = app->commit = c; }

  void expectCleanDownloadFailure(const std::string& line) {
    EXPECT_EQ(app->scr, scFail);
    EXPECT_EQ(app->reason,
              "Could not download " + project + ". Check the internet connection and try again.");
    EXPECT_TRUE(linesHave(line)) << "no line with: " << line;
    EXPECT_NE(buildLog().find(line), std::string::npos) << buildLog();
    EXPECT_EQ(trailerCode(), "-1");
    EXPECT_FALSE(paths::fileExists(repoDir() + "/ran")) << "the setup ran";
  }
};

TEST_F(Faults, DownloadFaultsFailTheBuildCleanlyAndLeaveNoTemporaryArchive) {
  const std::string script = "#!/bin/sh\ntouch ran\n";
  ZipEntry data = fileEntry("tq-zemblo-x/data", "the original data " + noise(200000, 1));
  data.store = true;
  const std::string zip = projectZip(script, data);
  std::string damaged = zip;
  damaged[damaged.find("original")] = 'O';

  struct Case {
    std::string name;
    std::function<void(const std::string& path)> arrange;
    std::string line;  // in the screen lines and the build log
  };
  const Case cases[] = {
      {"connection dropped mid-archive",
       [&](const std::string& p) {
         host.serve(p, zip);
         host.cut(p, zip.size() / 2);
       },
       "downloading " + project + ": "},
      {"truncated archive", [&](const std::string& p) { host.serve(p, zip.substr(0, 150000)); },
       "Not a zip archive"},
      {"corrupt archive", [&](const std::string& p) { host.serve(p, damaged); }, "CRC error"},
      {"redirect to plain http elsewhere",
       [&](const std::string& p) { host.redirect(p, "http://example.com/a.zip"); },
       "redirect to http://example.com/a.zip refused"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newCommit("c" + std::to_string(++n));
    c.arrange(projectPath());
    app->build();
    runToEnd();
    expectCleanDownloadFailure(c.line);
    EXPECT_EQ(paths::list(home.tmp), std::vector<std::string>()) << "temporary files left";
  }
  // The same archive, undamaged, builds: the failures above were the faults'.
  newCommit("good");
  host.serve(projectPath(), projectZip(script + "touch 'Go (zemblo).sh'\n", data));
  app->build();
  runToEnd();
  EXPECT_EQ(app->scr, scDone);
}

TEST_F(Faults, AConfigurationFolderThatCannotBeMadeSavesNothingAndBuildsAnyway) {
  // A file where the configuration folder should be: not even root can write in it.
  std::filesystem::remove_all(home.config);
  paths::writeFile(home.config, "not a folder", 0644);
  app->load(testManifest());
  app->st.Game = game;
  serveSetup("#!/bin/sh\ntouch 'Go (zemblo).sh'\n");
  app->build();
  runToEnd();
  EXPECT_EQ(app->scr, scDone);
  EXPECT_EQ(app->st.Built, commit);  // kept for this run
  EXPECT_EQ(slurp(home.config), "not a folder");
  EXPECT_FALSE(paths::fileExists(app->stPath));
}

// A build root, temporary folder and state file on a 256 KiB file system of
// their own (mounting needs root; skipped otherwise).
class FaultsDisk : public Faults {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    Faults::SetUp();
    mnt = home.dir / "small";
    ASSERT_FALSE(paths::mkdirAll(mnt));
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=256k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    mounted = true;
    root = app->st.Root = mnt + "/root";
    app->stPath = mnt + "/state/tq-zemblo.json";
    app->save();
    ASSERT_EQ(slurp(app->stPath), encodeState(app->st));
  }
  void TearDown() override {
    Faults::TearDown();
    if (mounted) ::umount2(mnt.c_str(), MNT_DETACH);
  }
  // Fills the file system up to the last byte with a file that fill() returns.
  std::string fill() {
    std::string path = mnt + "/filler";
    std::ofstream f(path, std::ios::binary);
    std::string block(4096, 'x');
    while (f.write(block.data(), block.size()) && f.flush()) {
    }
    return path;
  }

  std::string mnt;
  bool mounted = false;
};

TEST_F(FaultsDisk, AFullFileSystemFailsTheBuildWithTheCauseAndKeepsTheStateFile) {
  const std::string script = "#!/bin/sh\ntouch ran\n";
  const std::string full = "No space left on device";

  // The archives are made in the usual temporary folder, then the build's moves.
  ZipEntry big = fileEntry("tq-zemblo-x/data", noise(1 << 20, 2));
  big.store = true;
  const std::string bigZip = projectZip(script, big);
  const std::string zerosZip =
      projectZip(script, fileEntry("tq-zemblo-x/data", std::string(1 << 20, 0)));
  const std::string smallZip = projectZip(script, fileEntry("tq-zemblo-x/data", "small"));
  ASSERT_FALSE(paths::mkdirAll(mnt + "/tmp"));
  home.env.set("TMPDIR", mnt + "/tmp");

  // The archive does not fit.
  newCommit("big");
  host.serve(projectPath(), bigZip);
  app->build();
  runToEnd();
  expectCleanDownloadFailure(full);
  EXPECT_EQ(paths::list(mnt + "/tmp"), std::vector<std::string>());
  EXPECT_EQ(slurp(app->stPath), encodeState(app->st));

  // The archive fits, what it says it holds does not: refused before anything
  // is written, with the sizes the check compared in the reason (the margin in).
  newCommit("unpacks-big");
  host.serve(projectPath(), zerosZip);
  app->build();
  runToEnd();
  EXPECT_EQ(app->scr, scFail);
  EXPECT_TRUE(std::regex_match(
      app->reason, std::regex("The source archive of " + project +
                              " cannot be unpacked: it needs 1\\.1 MB with room to spare, "
                              "more than the "
                              "[12][0-9]{2}\\.[0-9] kB free\\.")))
      << app->reason;
  EXPECT_TRUE(linesHave("the archive cannot be unpacked: it needs 1.1 MB with room to spare"));
  EXPECT_EQ(trailerCode(), "-1");
  EXPECT_FALSE(paths::isDir(repoDir())) << "something was written";
  EXPECT_EQ(paths::list(mnt + "/tmp"), std::vector<std::string>());
  EXPECT_EQ(slurp(app->stPath), encodeState(app->st));

  // Full before the build starts: the state file it saves keeps its last good text.
  const std::string saved = slurp(app->stPath);
  std::filesystem::remove_all(repoDir());
  std::string filler = fill();
  app->st.Picked = std::vector<std::string>{"web"};
  newCommit("small");
  host.serve(projectPath(), smallZip);
  app->build();
  runToEnd();
  EXPECT_EQ(app->scr, scFail);
  EXPECT_TRUE(linesHave(full));
  EXPECT_FALSE(paths::fileExists(repoDir() + "/ran"));
  EXPECT_EQ(paths::list(mnt + "/tmp"), std::vector<std::string>());
  EXPECT_EQ(slurp(app->stPath), saved);
  EXPECT_FALSE(paths::fileExists(app->stPath + ".new"));
  std::remove(filler.c_str());
}

// Random bytes and random damage to good files, from a fixed seed: nothing
// crashes, and text that is not JSON is refused and changes no state.
TEST(FaultsGarbage, RandomStateManifestAndCatalogTextIsRefusedOrReadLeniently) {
  state good{"/r", "/g", "abc", std::vector<std::string>{"web", "host"}};
  const std::string seeds[] = {encodeState(good), slurp(ZEMBLO_SOURCE_DIR "/game/launcher.json"),
                               slurp(ZEMBLO_SOURCE_DIR "/game/catalog.json")};
  for (const std::string& s : seeds) ASSERT_FALSE(s.empty());
  std::mt19937 rng(20261215);
  auto below = [&rng](size_t n) { return size_t(rng() % n); };
  for (int i = 0; i < 6000 && !::testing::Test::HasFailure(); i++) {
    std::string bytes;
    if (i % 3 == 0) {
      bytes = noise(below(400), unsigned(i));
    } else {
      bytes = seeds[below(3)];
      for (size_t k = 1 + below(6); k > 0; k--) {
        size_t at = below(bytes.size() + 1);
        char c = "{}[]\":,\\0a \xff"[below(13)];
        switch (below(3)) {
          case 0:
            bytes.insert(bytes.begin() + at, c);
            break;
          case 1:
            if (at < bytes.size()) bytes.erase(at, 1);
            break;
          default:
            if (at < bytes.size()) bytes[at] = c;
        }
      }
    }
    SCOPED_TRACE(bytes);
    const bool json = nlohmann::json::accept(bytes);
    state st{"default root", "default game", "", std::nullopt};
    Error e = decodeState(bytes, st);
    Result<manifest> m = loadManifest(bytes);
    Result<std::vector<entry>> c = loadCatalog(bytes);
    if (json) continue;
    EXPECT_TRUE(e);
    EXPECT_EQ(encodeState(st), encodeState(state{"default root", "default game", "", {}}));
    EXPECT_TRUE(m.err);
    EXPECT_TRUE(c.err);
  }
}

TEST_F(Faults, AStateFileOfGarbageLeavesTheDefaults) {
  for (unsigned seed = 0; seed < 20; seed++) {
    std::string bytes = noise(1 + seed * 37, seed);
    if (nlohmann::json::accept(bytes)) continue;
    paths::writeFile(app->stPath, bytes, 0644);
    app->load(testManifest());
    EXPECT_EQ(app->st.Root, paths::join(paths::home(), "zemblo"));
    EXPECT_EQ(app->st.Built, "");
    EXPECT_FALSE(app->st.Picked.has_value());
  }
}

TEST_F(Faults, CancelOrCloseEndsAHundredProcessesHoweverTheyLeft) {
  // 40 plain children, 30 in sessions of their own, 30 orphaned by a double fork.
  serveSetup(
      "#!/bin/sh\n"
      "rm -f pids\n"
      "i=0\n"
      "while [ $i -lt 40 ]; do sleep 300 & echo $! >>pids; i=$((i+1)); done\n"
      "while [ $i -lt 70 ]; do setsid sleep 300 & echo $! >>pids; i=$((i+1)); done\n"
      "while [ $i -lt 100 ]; do (sleep 300 & echo $! >>pids); i=$((i+1)); done\n"
      "echo '[1/1] Waiting'\n"
      "wait\n");
  TestHost window;
  for (bool close : {false, true}) {
    SCOPED_TRACE(close ? "closed" : "cancelled");
    app->build();
    ASSERT_TRUE(waitForLine("Waiting"));
    std::vector<long> pids;
    std::istringstream in(slurp(repoDir() + "/pids"));
    for (long p; in >> p;) pids.push_back(p);
    ASSERT_EQ(pids.size(), 100u);
    for (long p : pids) ASSERT_FALSE(gone(p)) << p << " was not running before the end";

    if (close) {
      app->host = &window;
      window.close = true;
      EXPECT_FALSE(app->Update());
    } else {
      app->cancel();
    }
    app->awaitKills();  // the kill runs off the frame loop; the program waits for it
    for (long p : pids) EXPECT_TRUE(gone(p)) << p;
    if (close) {
      app->tasks.joinAll();
    } else {
      runToEnd();
    }
    EXPECT_EQ(trailerCode(), "-2");
  }
  app->host = nullptr;
}

// The peak resident memory of this process, in KiB.
long peakKiB() {
  std::istringstream in(slurp("/proc/self/status"));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Where the file at path first differs from `head` followed by `unit` repeated
// `count` times and then `tail`, read in pieces; npos when it starts so.
size_t firstDifference(const std::string& path, const std::string& head, const std::string& unit,
                       size_t count, const std::string& tail) {
  std::ifstream f(path, std::ios::binary);
  size_t at = 0;
  auto expect = [&](std::string_view want) {
    std::string got(want.size(), '\0');
    f.read(got.data(), std::streamsize(got.size()));
    got.resize(size_t(f.gcount()));
    for (size_t i = 0; i < want.size(); i++)
      if (i >= got.size() || got[i] != want[i]) return at + i;
    at += want.size();
    return std::string::npos;
  };
  std::string block;
  for (size_t i = 0; i < 4096; i++) block += unit;
  size_t r = expect(head);
  for (size_t left = count; r == std::string::npos && left > 0;) {
    size_t n = std::min(left, size_t(4096));
    r = expect(std::string_view(block).substr(0, n * unit.size()));
    left -= n;
  }
  if (r == std::string::npos) r = expect(tail);
  return r;
}

class FaultsFlood : public Faults {};

TEST_F(FaultsFlood, AGigabyteOfOutputInBoundedMemoryAndAWholeLog) {
  // Each line redraws once with a carriage return and carries colour sequences;
  // the pty ends it with "\r\n".
  const std::string line =
      "progress 50%\r\x1b[1;32mline\x1b[0m of plain text, 0123456789 abcdefghijklmnopqrstuvw";
  const size_t count = (1024u << 20) / (line.size() + 1);
  serveSetup("#!/bin/sh\nyes '" + line + "' | head -n " + std::to_string(count) +
             "\ntouch 'Go (zemblo).sh'\n");
  std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak from here
  long before = peakKiB();
  app->build();
  runToEnd(600s);
  long after = peakKiB();
  ASSERT_EQ(app->scr, scDone) << app->reason;
  EXPECT_LT(after - before, 100 * 1024)
      << "peak resident memory grew by " << after - before << " KiB";
  EXPECT_LE(app->lines.size(), 5001u);

  // The log: its header, each line as the output rules give it (escapes gone,
  // CR and CRLF both a line feed), and the trailer.
  std::string cmd = "\n> sh setup.sh --game " + game +
                    " --targets \n(the setup's input is empty: the installer answers no questions)\n";
  std::ifstream f(app->logPath, std::ios::binary);
  std::string head(4096, '\0');
  f.read(head.data(), std::streamsize(head.size()));
  size_t at = head.find(cmd);
  ASSERT_NE(at, std::string::npos) << head;
  head.resize(at + cmd.size());
  const std::string unit = "progress 50%\nline of plain text, 0123456789 abcdefghijklmnopqrstuvw\n";
  EXPECT_EQ(firstDifference(app->logPath, head, unit, count, "\n== exit code 0 after "),
            std::string::npos);
  f.clear();
  f.seekg(-64, std::ios::end);
  std::string end(64, '\0');
  f.read(end.data(), 64);
  EXPECT_TRUE(std::regex_search(end, std::regex("\n== exit code 0 after (\\d+h)?(\\d+m)?\\d+s\n$"))) << end;
}

}  // namespace
