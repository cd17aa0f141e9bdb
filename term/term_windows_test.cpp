// Real programs in real pseudo consoles (Windows 10 1809 or later, or Wine).
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "read_all_test.h"
#include "term.h"
#include "winapi.h"
#include "wine.h"

namespace {

using namespace std::chrono_literals;

// cmd prints through its standard handles, which Windows connects to the
// pseudo console (under Wine, Start leaves them to the console instead).
TEST(Start, ExitCodesAndOutput) {
  struct {
    const char* command;
    const char* printed;
    int64_t code;
  } cases[] = {
      {"echo hello", "hello", 0},
      {"echo three& exit 3", "three", 3},
      {"exit 255", "", 255},
      // An NTSTATUS code has the top bit set: it comes back positive, all 32 bits.
      {"exit -1073741510", "", 3221225786},
      {"exit -1073741819", "", 0xC0000005},
      {"exit -2", "", 0xFFFFFFFE},
  };
  for (const auto& c : cases) {
    std::string err;
    auto p = term::Start("", "cmd", {"/c", c.command}, err);
    ASSERT_TRUE(p) << err;
    std::string out = term::Clean(ReadAll(*p));
    EXPECT_NE(out.find(c.printed), std::string::npos) << c.command << ": " << out;
    EXPECT_EQ(p->Wait(), c.code) << c.command;
  }
}

TEST(Start, RunsInAConsoleOf250By50) {
  std::string err;
  auto p = term::Start("", programDir() + "\\probe.exe", {"size"}, err);
  ASSERT_TRUE(p) << err;
  EXPECT_NE(term::Clean(ReadAll(*p)).find("250x50 250x50"), std::string::npos);
  EXPECT_EQ(p->Wait(), 0);
}

TEST(Start, MissingProgramFailsBeforeAnythingIsOpened) {
  DWORD before = 0, after = 0;
  GetProcessHandleCount(GetCurrentProcess(), &before);
  std::string err;
  EXPECT_FALSE(term::Start("", "no-such-program-zemblo", {}, err));
  EXPECT_EQ(err, "exec: \"no-such-program-zemblo\": executable file not found in %PATH%");
  GetProcessHandleCount(GetCurrentProcess(), &after);
  EXPECT_EQ(after, before);
}

TEST(Kill, EndsTheTreeAndTheStream) {
  std::string err;
  // cmd starts a second cmd that waits; ping keeps both busy.
  auto p = term::Start(
      "", "cmd", {"/c", "start /b cmd /c ping -n 1000 127.0.0.1 & ping -n 1000 127.0.0.1"}, err);
  ASSERT_TRUE(p) << err;
  auto output = std::async(std::launch::async, [&] { return ReadAll(*p); });
  std::this_thread::sleep_for(1s);
  term::Kill(p->Pid);
  ASSERT_EQ(output.wait_for(20s), std::future_status::ready) << "the reader saw no end";
  EXPECT_EQ(p->Wait(), 1) << "taskkill /F and the job leave exit code 1";
}

TEST(Command, RunCapturesOutputAndExitCode) {
  std::string out, err;
  EXPECT_EQ(term::Command("cmd", {"/c", "echo out& exit 7"}).Run(&out, err), 7u) << err;
  EXPECT_EQ(out, "out\r\n");
  // Exit codes keep all their 32 bits.
  const std::pair<const char*, uint64_t> codes[] = {{"exit -2", 0xFFFFFFFE},
                                                    {"exit -1073741819", 0xC0000005}};
  for (auto [command, code] : codes) {
    EXPECT_EQ(term::Command("cmd", {"/c", command}).Run(nullptr, err), code) << command << err;
    auto r = term::Command("cmd", {"/c", command}).Start(err);
    ASSERT_TRUE(r) << err;
    EXPECT_EQ(r->Wait(), code) << command;
  }
}

TEST(Command, EnvWithReplacesWithoutRegardToCase) {
  SetEnvironmentVariableW(L"ZEMBLO_Some", L"old");
  std::vector<std::string> env = term::EnvWith("ZEMBLO_SOME", "new");
  int found = 0;
  for (const std::string& e : env) found += _strnicmp(e.c_str(), "ZEMBLO_SOME=", 12) == 0;
  EXPECT_EQ(found, 1);
  term::Command c("cmd", {"/c", "echo %ZEMBLO_SOME%"});
  c.env = env;
  std::string out, err;
  EXPECT_EQ(c.Run(&out, err), 0) << err;
  EXPECT_EQ(out, "new\r\n");
}

}  // namespace
