// File operations on a file that another program holds open without sharing
// its deletion, as a virus scanner or an indexer does for a moment: probe.exe
// (built beside this test program) holds it.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/held.h"
#include "core/outfile.h"
#include "core/paths.h"
#include "core/utf16_windows.h"
#include "test_env.h"

namespace {

std::string programDir() {
  std::wstring self(MAX_PATH, L'\0');
  DWORD n;
  // A path that does not fit is cut and the buffer's full size returned, so a full buffer means
  // doubling it and asking again. On success n excludes the closing null.
  while ((n = GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()))) == self.size())
    self.resize(self.size() * 2);
  return paths::dir(narrow(self.data(), n));
}

// probe.exe holding the file for ms milliseconds; made once it holds it.
class Holder {
 public:
  // Returns once the ready file shows that the hold has begun; without that wait the operation
  // under test could run before the file is held.
  Holder(const std::string& file, int ms) {
    std::string ready = file + ".ready";
    // CreateProcessW may write into its command line, so this has to be a modifiable string. The
    // quotes keep paths with spaces in one piece.
    std::wstring cmd = widen("\"" + paths::join(programDir(), "probe.exe") + "\" hold \"" + file +
                             "\" " + std::to_string(ms) + " \"" + ready + "\"");
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
      ADD_FAILURE() << "probe.exe did not start";
      return;
    }
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Ends on whichever comes first: the ready file, the probe's exit or 60 seconds. A probe that
    // fails early therefore does not cost the full minute.
    while (!paths::fileExists(ready) && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(paths::fileExists(ready)) << "probe.exe does not hold " << file;
    paths::removeFile(ready);
  }
  // Waits for the probe to end. Locals are destroyed in reverse order, so the hold is normally
  // over before the temporary folder declared ahead of it goes away.
  ~Holder() {
    if (!process_) return;
    WaitForSingleObject(process_, 60000);
    CloseHandle(process_);
  }
  // A timeout of 0 only asks whether the process still runs, without blocking.
  bool holds() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

 private:
  HANDLE process_ = nullptr;
};

// The build log's lines of one operation.
struct Notes {
  std::vector<std::string> lines;
  // Declared after lines, so it is destroyed first and the callback cannot reach a dead vector.
  // The callback captures this, so a Notes must stay where it was made; Watch's deleted copying
  // sees to that.
  held::Watch watch{[this](const std::string& l) { lines.push_back(l); }};
};

}  // namespace

TEST(HeldFiles, AnOperationWaitsUntilTheOtherProgramLetsGo) {
  struct {
    // Has to match the name that the operation itself reports, since the expected log line is
    // built from it.
    const char* what;
    std::function<Error(const std::string&)> op;
    std::function<void(const std::string&)> check;
  } cases[] = {
      {"rename",
       [](const std::string& target) {
         // The new content goes to a file nobody holds, so only the replacement has to wait.
         std::string made = target + ".new";
         if (Error e = paths::writeFile(made, "new", 0644)) return e;
         return paths::replaceFile(made, target);
       },
       [](const std::string& target) { EXPECT_EQ(paths::readFile(target).value, "new"); }},
      {"removal", [](const std::string& target) { return paths::removeFile(target); },
       [](const std::string& target) { EXPECT_FALSE(paths::fileExists(target)); }},
      {"opening for writing",
       [](const std::string& target) { return paths::writeFile(target, "new", 0644); },
       [](const std::string& target) { EXPECT_EQ(paths::readFile(target).value, "new"); }},
  };
  for (auto& c : cases) {
    TempDir tmp;
    std::string target = paths::join(tmp.path(), "target.txt");
    ASSERT_TRUE(!paths::writeFile(target, "old", 0644));
    Notes notes;
    // Two seconds is well inside the 10 of heldFor, so the operation must fail at first and then
    // succeed on a later try.
    Holder hold(target, 2000);
    Error e = c.op(target);
    EXPECT_FALSE(e) << c.what << ": " << e.text();
    c.check(target);
    EXPECT_EQ(notes.watch.gaveUp(), "") << c.what;
    // However many tries it took, one operation gives one line.
    ASSERT_EQ(notes.lines.size(), 1u) << c.what;
    // rfind from position 0 tests for a prefix. The seconds that follow vary from run to run, so
    // they are not compared.
    EXPECT_EQ(notes.lines[0].rfind("Another program held " + target + " for ", 0), 0u)
        << notes.lines[0];
    EXPECT_NE(notes.lines[0].find("(" + std::string(c.what) + " tried again)"), std::string::npos)
        << notes.lines[0];
  }
}

TEST(HeldFiles, AFileHeldPastTheTimeFailsNamingIt) {
  TempDir tmp;
  std::string target = paths::join(tmp.path(), "target.txt"), made = target + ".new";
  ASSERT_FALSE(paths::writeFile(target, "old", 0644));
  ASSERT_FALSE(paths::writeFile(made, "new", 0644));
  Notes notes;
  // Outlasts heldFor by 5 seconds, so the probe still has the file when the operation gives up.
  Holder hold(target, 15000);
  Error e = paths::replaceFile(made, target);
  // Asked right after the failure, while the hold should still last; a later check could find the
  // probe gone.
  EXPECT_TRUE(hold.holds()) << "gave up only after the other program let go";
  ASSERT_TRUE(e);
  // The error names the file being moved, while gaveUp names the one that was held.
  EXPECT_NE(e.text().find(made), std::string::npos) << e.text();
  EXPECT_EQ(notes.watch.gaveUp(), target);
  ASSERT_EQ(notes.lines.size(), 1u);
  EXPECT_EQ(notes.lines[0], "Another program held " + target + " for over 10 s (rename given up)")
      << notes.lines[0];
  EXPECT_EQ(paths::readFile(target).value, "old");
  EXPECT_EQ(paths::readFile(made).value, "new");  // nothing lost
}

TEST(HeldFiles, OtherFailuresFailAtOnce) {
  TempDir tmp;
  std::string folder = paths::join(tmp.path(), "folder"), missing = paths::join(tmp.path(), "x");
  ASSERT_FALSE(paths::mkdirAll(folder));
  ASSERT_FALSE(paths::writeFile(paths::join(folder, "kept.txt"), "kept", 0644));
  Notes notes;
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(paths::replaceFile(missing, paths::join(tmp.path(), "y")));
  // The folder attribute is what tells this denial from a passing one, so no retry follows.
  EXPECT_TRUE(paths::writeFile(folder, "new", 0644));  // access denied, for good
  EXPECT_TRUE(OutFile::create(folder, 0644).err);
  EXPECT_TRUE(paths::removeFile(missing));
  EXPECT_TRUE(paths::removeFile(folder));  // not empty
  // One operation retried to the limit would alone take 10 seconds. The empty log below is the
  // stricter test, as even a single retry would leave a line.
  EXPECT_LT(std::chrono::steady_clock::now() - start, held::heldFor);
  EXPECT_TRUE(notes.lines.empty()) << notes.lines[0];
  EXPECT_EQ(paths::readFile(paths::join(folder, "kept.txt")).value, "kept");
}
