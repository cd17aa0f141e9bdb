/*
 * Runs fetch against a fake host and checks the unpacked tree, the error texts, the notes and the
 * requests the host saw. The fixture points the shared http bases, the temporary folder and the
 * retry wait at test values, and puts the shared ones back in TearDown, where it also looks for
 * leftover temporary files. Recorder builds options whose hooks append to its own vectors, so it
 * has to outlive the fetch it is used for. Later tests break, stall or swap the host's answers and
 * damage the kept archives, to show when a transfer is resumed, started over or given up.
 */
#include "net/fetch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <regex>
#include <thread>

#include "core/paths.h"
#include "fake_host.h"
#include "special_file.h"
#include "test_env.h"

namespace {

// Bytes that do not compress, the same for every run.
std::string noiseText(size_t n) {
  // A repeated byte would look the same at any offset; with this text, pieces joined at the wrong
  // place show in the comparison.
  std::string s(n, '\0');
  uint32_t x = 12345;
  for (char& c : s) {
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every platform.
    x = x * 1103515245 + 12345;
    // Takes bits 16 to 23, because the lowest bits of such a generator repeat after short periods.
    c = char(x >> 16);
  }
  return s;
}

unsigned modeOf(const std::string& p) {
  struct stat st;
  // The mask drops the file type bits and keeps the permissions. A missing file gives 0, which
  // fails a comparison with 0755 instead of passing unnoticed.
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A stored (not deflated) file of n bytes, so that the archive is about as large.
ZipEntry bigEntry(std::string name, size_t n) {
  ZipEntry e = fileEntry(std::move(name), std::string(n, 'x'));
  e.store = true;
  return e;
}

// A fake host for quarnvale/x and a private temporary folder, so that a
// temporary file left behind shows.
class Fetch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must exist before a download, which makes its temporary file there; tests that
    // want that step to fail point TMPDIR elsewhere.
    ASSERT_FALSE(paths::mkdirAll(tmp, 0700));
    env.set("TMPDIR", tmp);
    // The bases and limits are shared by the whole process, so two of these tests cannot run at
    // once in one process.
    http::setBases(host.bases());
    limits().backoff = std::chrono::milliseconds(10);
  }
  void TearDown() override {
    // Undoes whatever a test set, such as a one-second silence limit or a ten-minute backoff,
    // before the next test starts.
    limits() = downloadLimits();
    http::setBases(http::Bases());
    // The members are destroyed only after TearDown, so the folder is still there to be listed.
    // The path comes from tmp and not from TMPDIR, which some tests change.
    EXPECT_EQ(paths::list(tmp), std::vector<std::string>()) << "temporary files left behind";
  }
  std::string archivePath() const { return FakeHost::archivePath("quarnvale/x", "abc"); }
  // The top folder x-abc/ is in every name, as in a real source archive, and must not show up
  // under dest.
  std::vector<ZipEntry> project() const {
    return {dirEntry("x-abc/"), fileEntry("x-abc/setup.sh", "#!/bin/sh\necho hi\n", 0755),
            dirEntry("x-abc/src/"), fileEntry("x-abc/src/a.c", "int a;\n")};
  }

  // Has to stay ahead of tmp and dest: members are initialized in the order of declaration, and
  // both are built from it.
  TempDir dir;
  std::string tmp = dir / "tmp";
  std::string dest = dir / "build/x";
  ScopedEnv env;
  FakeHost host;
};

// Forty hex digits each, the full form that fetch keeps in the cache. Cut to 12 digits, rev1
// serves as a short id that is not kept.
const std::string rev1 = "0123456789abcdef0123456789abcdef01234567";
const std::string rev2 = "89abcdef0123456789abcdef0123456789abcdef";

// Options that record the notes and the progress reports, with the kept
// archives in the build root's ".cache".
struct Recorder {
  std::vector<std::string> notes;
  // The time of arrival is stored with each report, so that a test can measure the gaps between
  // them.
  std::vector<std::pair<std::chrono::steady_clock::time_point, downloadProgress>> reports;
  fetchOptions options(const std::string& cache = "") {
    fetchOptions o;
    o.cache = cache;
    // The hooks hold a pointer to this Recorder and not a copy: options used after it is gone
    // would write into freed memory.
    o.hooks.note = [this](const std::string& s) { notes.push_back(s); };
    o.hooks.progress = [this](const downloadProgress& p) {
      reports.push_back({std::chrono::steady_clock::now(), p});
    };
    return o;
  }
  // Matches a part of a line, so a test need not spell out causes or sizes that vary.
  bool noted(const std::string& part) const {
    for (const std::string& n : notes)
      if (n.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Fetch, DownloadsAndUnpacksWithoutTheTopFolder) {
  host.archive("quarnvale/x", "abc", project());
  ASSERT_FALSE(fetch("quarnvale/x", "abc", dest));
  EXPECT_EQ(paths::readFile(dest + "/src/a.c").value, "int a;\n");
  EXPECT_EQ(modeOf(dest + "/setup.sh"), 0755u);
  // The whole listing is compared, so a leftover x-abc folder or a stray temporary file would fail
  // here too.
  EXPECT_EQ(paths::list(dest), (std::vector<std::string>{"setup.sh", "src"}));
  EXPECT_EQ(host.count(archivePath()), 1);
}

TEST_F(Fetch, ProjectFolderServedAsAnArchiveKeepsItsScriptRunnable) {
  std::string project = dir / "fixture";
  ASSERT_FALSE(paths::mkdirAll(project + "/tools"));
  ASSERT_FALSE(paths::writeFile(project + "/setup.sh", "#!/bin/sh\necho '[1/1] Done'\n", 0755));
  ASSERT_FALSE(paths::writeFile(project + "/tools/notes.txt", "n", 0600));
  // The link is there to be missed: the final listing holds no run.sh.
  ASSERT_EQ(::symlink("setup.sh", (project + "/run.sh").c_str()), 0);
  host.archiveDir("quarnvale/x", "abc", project, "x-abc");
  ASSERT_FALSE(fetch("quarnvale/x", "abc", dest));
  EXPECT_EQ(modeOf(dest + "/setup.sh"), 0755u);
  // Written with mode 0600 above, yet readable by all after the round trip; only the script's
  // executable bit matters to the result.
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
  ASSERT_FALSE(paths::mkdirAll(dest));
  host.archive("quarnvale/x", "abc", {dirEntry("x-abc/"), bigEntry("x-abc/big", 300000)});
  // With no count given, every answer is cut. The retries after 10, 20 and 40 ms fail as well, and
  // the error comes through.
  host.cut(archivePath(), 1000);
  Error e = fetch("quarnvale/x", "abc", dest);
  ASSERT_TRUE(e);
  EXPECT_TRUE(e.text().starts_with("downloading quarnvale/x: ")) << e.text();
  ASSERT_NE(e.cause(), nullptr);
  // The cause stays reachable as an error of its own, and the text is just the prefix and that
  // cause.
  EXPECT_EQ(e.text(), "downloading quarnvale/x: " + e.cause()->text());
  // dest was made beforehand and stays empty, since unpacking starts only after a complete
  // download.
  EXPECT_EQ(paths::list(dest), std::vector<std::string>());
}

TEST_F(Fetch, GitFolderIsLeftAlone) {
  host.archive("quarnvale/x", "abc", project());
  ASSERT_FALSE(paths::mkdirAll(dest + "/.git"));
  // No error: fetch returns success before it looks at the cache or the host.
  EXPECT_FALSE(fetch("quarnvale/x", "abc", dest));
  EXPECT_EQ(host.total(), 0);
  EXPECT_EQ(paths::list(dest), std::vector<std::string>{".git"});
}

TEST_F(Fetch, GitFileDoesNotCount) {
  host.archive("quarnvale/x", "abc", project());
  ASSERT_FALSE(paths::mkdirAll(dest));
  // fetch tests for a folder named .git, so a plain file of that name does not hold the download
  // back.
  ASSERT_FALSE(paths::writeFile(dest + "/.git", "gitdir: ../elsewhere\n", 0644));
  EXPECT_FALSE(fetch("quarnvale/x", "abc", dest));
  EXPECT_EQ(host.count(archivePath()), 1);
  EXPECT_TRUE(paths::fileExists(dest + "/setup.sh"));
}

TEST_F(Fetch, FailuresBeforeTheBodyPassUnchanged) {
  host.archive("quarnvale/x", "abc", project());
  {
    // Stays in force for the second block too, which fails at the connection, before a temporary
    // file is needed.
    env.set("TMPDIR", dir / "missing");
    Error e = fetch("quarnvale/x", "abc", dest);
    ASSERT_TRUE(e);
    // The slash binds tighter than the plus, so dir / "..." forms the path first. The star is
    // literally in the message, and no "downloading" prefix is added.
    EXPECT_EQ(e.text(), "open " + dir / "missing/zemblo-*.zip" + ": No such file or directory");
  }
  {
    std::string url;
    {
      // Lives only to the end of this block. Its address then stays in the bases with no host
      // behind it, so the request gets no answer at all.
      FakeHost gone;
      url = gone.url();
      http::setBases(gone.bases());
    }
    Error e = fetch("quarnvale/x", "abc", dest);
    ASSERT_TRUE(e);
    EXPECT_TRUE(e.text().starts_with("GET " + url + "/quarnvale/x/archive/abc.zip: ")) << e.text();
  }
}

TEST_F(Fetch, APartForARequestOfTheWholeFails) {
  // The first request asks for the whole, so a 206 can never fit it.
  host.status(archivePath(), 206);
  Error e = fetch("quarnvale/x", "abc", dest);
  EXPECT_EQ(e.text(), "downloading quarnvale/x: a part that was not asked for (206 Partial Content)");
  EXPECT_FALSE(paths::isDir(dest));
}

TEST_F(Fetch, NotAZipFails) {
  // The body arrives complete, so the download succeeds and the error is that of unpack, without
  // the "downloading" prefix.
  host.serve(archivePath(), "<html>not an archive</html>");
  Error e = fetch("quarnvale/x", "abc", dest);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.text(), "Not a zip archive");
}

TEST_F(Fetch, StopEndsAStalledDownload) {
  host.archive("quarnvale/x", "abc", {dirEntry("x-abc/"), bigEntry("x-abc/big", 300000)});
  // The 120 seconds outlast the default silence limit of 60, so an early end can only come from
  // the flag raised after 300 ms.
  host.stall(archivePath(), 1000, 120);
  std::atomic<bool> stop{false};
  std::thread raiser([&stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
  });
  fetchOptions o;
  o.hooks.stop = &stop;
  Error e = fetch("quarnvale/x", "abc", dest, o);
  // Joined before the first ASSERT: a failing one returns from the test, and destroying a thread
  // that is still joinable ends the program.
  raiser.join();
  ASSERT_TRUE(e);
  EXPECT_TRUE(e.text().starts_with("downloading quarnvale/x: ")) << e.text();
}

TEST_F(Fetch, ProgressWhileASlowDownloadRunsWithAndWithoutALength) {
  for (bool withLength : {true, false}) {
    SCOPED_TRACE(withLength ? "with a length" : "without a length");
    // Each pass has its own revision and so its own path on the host, which keeps the pace, stall
    // and missing length of one out of the other.
    std::string ref = withLength ? "long" : "stream";
    host.archive("quarnvale/x", ref, {dirEntry("x-abc/"), bigEntry("x-abc/big", 150000)});
    std::string path = FakeHost::archivePath("quarnvale/x", ref);
    // 150,000 bytes at 60,000 a second take 2.5 seconds, and the stall adds another 2.5. The
    // note's pattern therefore accepts 4 seconds or more.
    host.pace(path, 60000);
    host.stall(path, 60000, 2.5);  // silent for a while: the reports go on
    if (!withLength) host.noLength(path);
    Recorder rec;
    ASSERT_FALSE(fetch("quarnvale/x", ref, dest, rec.options()));
    ASSERT_GE(rec.reports.size(), 3u);
    const downloadProgress& last = rec.reports.back().second;
    // More than the file's own size, because the archive's headers count as well.
    EXPECT_GT(last.got, 150000u);
    // With a length the last report ends exactly at the total; without one the total stays unknown
    // to the end.
    EXPECT_EQ(last.total, withLength ? int64_t(last.got) : -1);
    int whileSilent = 0;
    for (size_t i = 1; i < rec.reports.size(); i++) {
      EXPECT_GE(rec.reports[i].second.got, rec.reports[i - 1].second.got);
      // About once a second at least (with room for a busy machine).
      EXPECT_LT(rec.reports[i].first - rec.reports[i - 1].first, std::chrono::seconds(3))
          << "no report for long";
      // Counts the reports that stand at exactly 60,000 bytes, the point where the host falls
      // silent.
      whileSilent += rec.reports[i].second.got == 60000;
    }
    EXPECT_GE(whileSilent, 2) << "no report while nothing arrived";
    // About 60 kB/s: the rate while the bytes come is of that order.
    double rate = 0;
    // The highest rate is taken because the rate covers the last few seconds and sinks during the
    // silence.
    for (const auto& r : rec.reports) rate = std::max(rate, r.second.rate);
    // The bounds are a quarter and four times the pace of 60,000, wide enough for uneven timing.
    EXPECT_GT(rate, 15000);
    EXPECT_LT(rate, 240000);
    // The summary is the only note: a pause of 2.5 seconds is far below the silence limit, so
    // nothing was retried.
    ASSERT_EQ(rec.notes.size(), 1u);
    EXPECT_TRUE(std::regex_match(rec.notes[0],
                                 std::regex("Downloaded quarnvale/x: 15\\d\\.\\d kB in ([4-9]|\\d\\d)s")))
        << rec.notes[0];
  }
}

TEST_F(Fetch, AFullRevisionIsKeptAndUnpackedAgainWithoutARequest) {
  const std::string cache = dir / "build/.cache";
  host.archive("quarnvale/x", rev1, project());
  Recorder rec;
  ASSERT_FALSE(fetch("quarnvale/x", rev1, dest, rec.options(cache)));
  // The slash of the repository name becomes an underscore, so the archive lies directly in the
  // cache folder.
  EXPECT_EQ(paths::list(cache), std::vector<std::string>{"quarnvale_x-" + rev1 + ".zip"});

  // The tree changed and lost a file: the kept archive puts both back.
  ASSERT_FALSE(paths::writeFile(dest + "/src/a.c", "changed", 0644));
  ASSERT_FALSE(paths::removeFile(dest + "/setup.sh"));
  ASSERT_FALSE(fetch("quarnvale/x", rev1, dest, rec.options(cache)));
  // Still the one request of the first fetch.
  EXPECT_EQ(host.total(), 1) << "a request for a kept revision";
  EXPECT_EQ(paths::readFile(dest + "/src/a.c").value, "int a;\n");
  EXPECT_EQ(modeOf(dest + "/setup.sh"), 0755u);
  EXPECT_TRUE(rec.noted("Unpacked quarnvale/x from the kept archive."));

  // Another revision takes its place: one archive per repository. The copy a
  // killed run left half made goes too.
  ASSERT_FALSE(paths::writeFile(cache + "/.zemblo-Old123.part", "PK", 0600));
  host.archive("quarnvale/x", rev2, project());
  ASSERT_FALSE(fetch("quarnvale/x", rev2, dest, rec.options(cache)));
  EXPECT_EQ(paths::list(cache), std::vector<std::string>{"quarnvale_x-" + rev2 + ".zip"});
  // One request for each revision; the unpacking from the kept archive in between added none.
  EXPECT_EQ(host.total(), 2);

  // A branch (or tag, or short id) can move: fetched every time, never kept.
  for (const std::string& ref : std::vector<std::string>{"main", "v1.0", rev1.substr(0, 12)}) {
    host.archive("quarnvale/x", ref, project());
    // The counter is also the expected number of requests: the second fetch of the same name must
    // ask the host again.
    for (int i = 1; i <= 2; i++) {
      ASSERT_FALSE(fetch("quarnvale/x", ref, dest, rec.options(cache)));
      EXPECT_EQ(host.count(FakeHost::archivePath("quarnvale/x", ref)), i) << ref;
    }
  }
  // The fetches of moving names neither added an archive nor pushed out the one kept for rev2.
  EXPECT_EQ(paths::list(cache), std::vector<std::string>{"quarnvale_x-" + rev2 + ".zip"});
}

TEST_F(Fetch, ADamagedKeptArchiveIsDeletedAndDownloadedAgain) {
  const std::string cache = dir / "build/.cache";
  const std::string kept = cache + "/quarnvale_x-" + rev1 + ".zip";
  ZipEntry data = fileEntry("x-abc/data", "the original data");
  // Stored, so that the text stands readable in the archive's bytes and the CRC case can find and
  // change it.
  data.store = true;
  host.archive("quarnvale/x", rev1, {dirEntry("x-abc/"), data});
  struct Case {
    const char* name;
    // Takes the bytes of the good kept archive and returns what is written in its place.
    std::function<std::string(std::string)> damage;
  } cases[] = {
      {"not an archive", [](std::string) { return std::string("garbage"); }},
      {"a failed CRC",
       [](std::string z) {
         // One letter for another keeps every length and offset right, so the archive still opens
         // and only the entry's check fails.
         z[z.find("original")] = 'O';
         return z;
       }},
  };
  // The temporary Recorder lives until the end of this statement, which covers the whole fetch its
  // hooks are called from.
  ASSERT_FALSE(fetch("quarnvale/x", rev1, dest, Recorder().options(cache)));
  int requests = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every pass starts from a good archive: the first from the fetch above, the next from the one
    // that the previous pass kept again.
    ASSERT_FALSE(paths::writeFile(kept, c.damage(slurp(kept)), 0644));
    Recorder rec;
    ASSERT_FALSE(fetch("quarnvale/x", rev1, dest, rec.options(cache)));
    // One more request in each pass, so the damaged archive was replaced from the host and not
    // used.
    EXPECT_EQ(host.total(), ++requests);
    EXPECT_TRUE(rec.noted("The kept archive of quarnvale/x is damaged")) << rec.notes[0];
    EXPECT_EQ(paths::readFile(dest + "/data").value, "the original data");
    ASSERT_FALSE(unzip(kept, dir / "check"));  // kept again, whole
  }
}

TEST_F(Fetch, AKeptArchiveThatIsNoRegularFileIsRemovedAndDownloadedAgain) {
  const std::string cache = dir / "build/.cache";
  const std::string kept = cache + "/quarnvale_x-" + rev1 + ".zip";
  host.archive("quarnvale/x", rev1, project());
  // No fetch has made the cache folder yet, and the special file needs a place to stand.
  ASSERT_FALSE(paths::mkdirAll(cache));
  int requests = 0;
  for (Special s : allSpecials) {
    SCOPED_TRACE(specialName(s));
    SpecialFile f(kept, s, "PK");
    Recorder rec;
    ASSERT_FALSE(fetch("quarnvale/x", rev1, dest, rec.options(cache)));
    // One download for each kind, as nothing at the kept name could be used.
    EXPECT_EQ(host.total(), ++requests);
    EXPECT_TRUE(rec.noted("The kept archive of quarnvale/x cannot be read (open " + kept +
                          ": not a regular file): it is removed and downloaded again."))
        << testing::PrintToString(rec.notes);
    EXPECT_EQ(paths::readFile(dest + "/src/a.c").value, "int a;\n");
    // Reading through a link could also give a good archive, so the unzip below would not tell a
    // link from a real file.
    EXPECT_FALSE(paths::isLink(kept));
    ASSERT_FALSE(unzip(kept, dir / "check"));  // kept again, whole
  }
}

// A download whose connection breaks once, after 100 kB of 300 kB, and the
// host's answer to the retry.
struct ResumeCase {
  const char* name;
  // Applied before the first request, so it shapes the first answer and, unless then changes it,
  // the retry's as well.
  std::function<void(FakeHost&, const std::string& path)> host;
  // What the host does from the second request on, when another archive has
  // taken the first one's place after the first answer; none: nothing changed.
  std::function<void(FakeHost&, const std::string& path)> then;
  const char* ifRange;  // what the retry sent as If-Range; null: it asked for the whole
  // 2 when the retry's answer could be used, as the rest or as a new whole; 3 when it was a part
  // that had to be dropped and the whole was asked for again.
  int requests;         // in all
  std::string note;     // in the notes
};

TEST_F(Fetch, ABrokenTransferIsResumedOrStartedOver) {
  const std::string body = noiseText(300000);
  // The reversed text has the same length, so the size cannot give the exchange away; a mix of
  // both archives would show in the data.
  const std::string other(body.rbegin(), body.rend());  // the archive that took its place
  // The quotes are part of an ETag. The table keeps pointers into this string, so it has to
  // outlive the cases.
  const std::string etag = "\"v1\"";
  const std::string date = "Tue, 15 Dec 2026 10:00:00 GMT";
  // The start of the note; each case adds the ETag that came with the part, or "none".
  const std::string again = "The host sent the rest of quarnvale/x without the first answer's ETag";
  // A host that ignores If-Range sends the part of what it has now.
  auto ignoring = [&](FakeHost& h, const std::string& p) {
    h.ranges(p, etag);
    h.ignoreIfRange(p);
  };
  ResumeCase cases[] = {
      {"the rest asked for with the ETag",
       [&](FakeHost& h, const std::string& p) { h.ranges(p, etag); }, nullptr, etag.c_str(), 2,
       "Resumed quarnvale/x at 100.0 kB."},
      {"If-Range ignored, the same archive", ignoring, nullptr, etag.c_str(), 2,
       "Resumed quarnvale/x at 100.0 kB."},
      {"If-Range ignored, the part of another archive", ignoring,
       [](FakeHost& h, const std::string& p) { h.ranges(p, "\"v2\""); }, etag.c_str(), 3,
       again + " (\"v2\"): it starts over."},
      {"If-Range ignored, a part with a weak ETag", ignoring,
       [](FakeHost& h, const std::string& p) { h.ranges(p, "W/\"v1\""); }, etag.c_str(), 3,
       again + " (W/\"v1\"): it starts over."},
      {"If-Range ignored, a part with a date alone", ignoring,
       [&](FakeHost& h, const std::string& p) { h.ranges(p, "", true, date); }, etag.c_str(), 3,
       again + " (none): it starts over."},
      {"If-Range ignored, a part without a validator", ignoring,
       [](FakeHost& h, const std::string& p) { h.ranges(p, ""); }, etag.c_str(), 3,
       again + " (none): it starts over."},
      {"a weak ETag in the first answer",
       [](FakeHost& h, const std::string& p) { h.ranges(p, "W/\"v1\""); }, nullptr, nullptr, 2,
       "The host cannot resume quarnvale/x: it starts over."},
      {"a date alone in the first answer",
       [&](FakeHost& h, const std::string& p) { h.ranges(p, "", true, date); }, nullptr, nullptr, 2,
       "The host cannot resume quarnvale/x: it starts over."},
      {"a host that ignores ranges",
       [&](FakeHost& h, const std::string& p) { h.ranges(p, etag, false); }, nullptr, etag.c_str(),
       2, "The host sent quarnvale/x whole again: it starts over."},
      {"a validator that changed, If-Range heeded",
       [&](FakeHost& h, const std::string& p) { h.ranges(p, etag); },
       [](FakeHost& h, const std::string& p) { h.ranges(p, "\"v2\""); }, etag.c_str(), 2,
       "The host sent quarnvale/x whole again: it starts over."},
      {"a host without a validator", [](FakeHost&, const std::string&) {}, nullptr, nullptr, 2,
       "The host cannot resume quarnvale/x: it starts over."},
      {"a part that starts elsewhere",
       [&](FakeHost& h, const std::string& p) {
         h.ranges(p, etag);
         // The retry asks for the bytes from 100,000 on and gets a part from 50,000. Appending it
         // would repeat 50,000 bytes, so it is dropped and a third request fetches the whole.
         h.rangeFrom(p, 50000);
       },
       nullptr, etag.c_str(), 3,
       "The host did not go on from where quarnvale/x broke off: it starts over."},
  };
  int n = 0;
  for (const ResumeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new host for each case, so its list of requests starts empty and no setting carries over.
    FakeHost h;
    http::setBases(h.bases());
    const std::string ref = "r" + std::to_string(++n);
    const std::string path = FakeHost::archivePath("quarnvale/x", ref);
    auto archiveOf = [](const std::string& data) {
      ZipEntry e = fileEntry("x-abc/data", data);
      // Stored, so the archive is over 300,000 bytes long and the cut at 100,000 falls inside the
      // data.
      e.store = true;
      return std::vector<ZipEntry>{dirEntry("x-abc/"), e};
    };
    h.archive("quarnvale/x", ref, archiveOf(body));
    // The last argument limits the cut to one answer, so the retry can complete.
    h.cut(path, 100000, 1);
    c.host(h, path);
    if (c.then) {
      // The hook runs once the first request has taken its answer.
      const std::vector<ZipEntry> changed = archiveOf(other);
      // Refers to h and c, which live as long as this pass; the rest is copied. The new archive is
      // put in place before then sets its validator.
      h.onRequest([&h, &c, path, ref, changed](const FakeHost::Seen&) {
        h.archive("quarnvale/x", ref, changed);
        c.then(h, path);
      });
    }
    Recorder rec;
    // An own folder for each case, so a tree left by an earlier one cannot pass for this result.
    std::string out = dir / ("out" + std::to_string(n));
    ASSERT_FALSE(fetch("quarnvale/x", ref, out, rec.options()));
    // Compared inside EXPECT_TRUE, so a failure does not print two texts of 300,000 bytes.
    EXPECT_TRUE(paths::readFile(out + "/data").value == (c.then ? other : body))
        << "not the tree of one archive";
    std::vector<FakeHost::Seen> seen = h.seen();
    // An ASSERT, because the lines below index the list by these counts.
    ASSERT_EQ(int(seen.size()), c.requests);
    EXPECT_EQ(seen[0].range, "");
    // Offsets count from zero: with 100,000 bytes held, the first one missing has offset 100000.
    // Without a strong ETag there is no range, and the whole is asked for.
    EXPECT_EQ(seen[1].range, c.ifRange ? "bytes=100000-" : "");
    EXPECT_EQ(seen[1].ifRange, c.ifRange ? c.ifRange : "");
    if (c.requests == 3) {
      // After a dropped part the third request asks for the whole, so nothing of the first answer
      // is reused.
      EXPECT_EQ(seen[2].range, "");
    }
    EXPECT_TRUE(rec.noted("The download of quarnvale/x broke off after 100.0 kB"))
        << testing::PrintToString(rec.notes);
    EXPECT_TRUE(rec.noted(c.note)) << testing::PrintToString(rec.notes);
    // Holds after a restart too: had the 100,000 bytes given up stayed in the count, got would
    // exceed the total.
    EXPECT_EQ(rec.reports.back().second.got, rec.reports.back().second.total);
  }
}

TEST_F(Fetch, ASilentConnectionCountsAsBrokenAndRetriesRunOut) {
  limits().silenceSec = 1;
  host.archive("quarnvale/x", "abc", {dirEntry("x-abc/"), bigEntry("x-abc/big", 300000)});
  // The strong ETag is what lets the retry ask for the rest; without it the note would tell of
  // starting over.
  host.ranges(archivePath(), "\"v1\"");
  // Far longer than the limit of one second set above, so the silence and not the host ends the
  // first transfer.
  host.stall(archivePath(), 100000, 120);
  // Only the first answer stalls.
  host.onRequest([this](const FakeHost::Seen&) { host.stall(archivePath(), SIZE_MAX, 0); });
  Recorder rec;
  ASSERT_FALSE(fetch("quarnvale/x", "abc", dest, rec.options()));
  EXPECT_TRUE(rec.noted("nothing received for 1 seconds")) << testing::PrintToString(rec.notes);
  EXPECT_TRUE(rec.noted("Resumed quarnvale/x at 100.0 kB."));
  EXPECT_EQ(host.count(archivePath()), 2);

  // Broken every time: three more tries, then the error.
  host.cut(archivePath(), 1000);
  Recorder again;
  Error e = fetch("quarnvale/x", "abc", dest, again.options());
  ASSERT_TRUE(e);
  EXPECT_TRUE(e.text().starts_with("downloading quarnvale/x: ")) << e.text();
  // The 2 are from the first half, as the host's count runs on; the 4 are the first try and its
  // three retries.
  EXPECT_EQ(host.count(archivePath()), 2 + 4);
  EXPECT_TRUE(again.noted("(3 of 3)")) << testing::PrintToString(again.notes);
}

TEST_F(Fetch, AStopEndsTheWaitBeforeARetry) {
  // Far beyond the one minute allowed below, so a wait that ignored the flag would fail the test.
  limits().backoff = std::chrono::minutes(10);
  host.archive("quarnvale/x", "abc", {dirEntry("x-abc/"), bigEntry("x-abc/big", 300000)});
  host.cut(archivePath(), 1000);
  std::atomic<bool> stop{false};
  Recorder rec;
  fetchOptions o = rec.options();
  o.hooks.stop = &stop;
  // Replaces the hook that options() set, so it has to record the line itself. The first note
  // comes before the wait, and raises the flag just in time.
  o.hooks.note = [&](const std::string& s) {
    rec.notes.push_back(s);
    stop = true;  // the player cancels while the retry waits
  };
  auto t0 = std::chrono::steady_clock::now();
  Error e = fetch("quarnvale/x", "abc", dest, o);
  ASSERT_TRUE(e);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::minutes(1));
  // Only the first request: the stop ended the download and no retry was sent.
  EXPECT_EQ(host.count(archivePath()), 1);
}

}  // namespace
