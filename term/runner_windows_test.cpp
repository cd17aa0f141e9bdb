// The runner against the system itself (Windows, or Wine): what a started
// program sees (its arguments, start-up record, console), how the streams end,
// an empty input and typed input, and Kill of a tree whose middle process has
// already exited.
// The helper program probe.exe is built beside this test program.
#include <gtest/gtest.h>
#include <windows.h>
// shellapi.h builds on windows.h.
#include <shellapi.h>

#include <chrono>
#include <future>
#include <thread>

#include "quote.h"
#include "read_all_test.h"
#include "term.h"
#include "term_windows.h"
#include "winapi.h"
#include "wine.h"

namespace {

using namespace std::chrono_literals;

std::string probe() {
  return programDir() + "\\probe.exe";
}

// Reads until `marker` and the rest of its line have arrived; what came so far.
std::string readUntilLine(term::Proc& p, const std::string& marker) {
  std::string out;
  char buf[4096];
  long n;
  while ((n = p.Read(buf, sizeof buf)) > 0) {
    out.append(buf, size_t(n));
    std::string clean = term::Clean(out);
    size_t at = clean.find(marker);
    if (at != std::string::npos && clean.find('\n', at) != std::string::npos) return clean;
  }
  return term::Clean(out);
}

// The arguments that need the quoting rules: spaces, quotes, backslashes before
// quotes and at the end, tabs, empty ones, and letters beyond one code page.
const std::vector<std::string> kAwkward = {
    "plain",
    "two words",
    "",
    "say \"hi\"",
    "C:\\Program Files\\Game\\",
    "trailing\\\\",
    "back\\\\\"quote",
    "tab\there",
    "\\\\server\\share",
    "a\"b c\"d",
    "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac",
};

std::vector<std::string> splitByTheSystem(const std::string& line) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(term::Widen(line).c_str(), &argc);
  std::vector<std::string> out;
  for (int i = 0; i < argc; i++) out.push_back(term::Narrow(argv[i]));
  LocalFree(argv);
  return out;
}

TEST(CommandLine, ReadsBackThroughCommandLineToArgvW) {
  std::vector<std::string> line = {"C:\\Program Files\\x.exe"};
  line.insert(line.end(), kAwkward.begin(), kAwkward.end());
  EXPECT_EQ(splitByTheSystem(term::CommandLine(line)), line);
  for (const std::string& a : kAwkward) {
    EXPECT_EQ(splitByTheSystem("x.exe " + term::QuoteArg(a)),
              (std::vector<std::string>{"x.exe", a}))
        << a;
  }
}

TEST(CommandLine, AStartedProgramGetsEachArgumentWhole) {
  std::vector<std::string> args = {"args"};
  args.insert(args.end(), kAwkward.begin(), kAwkward.end());
  std::string want, out, err;
  for (const std::string& a : kAwkward) want += "[" + a + "]\n";
  ASSERT_EQ(term::Command(probe(), args).Run(&out, err), 0) << err;
  EXPECT_EQ(out, want);
}

TEST(Start, AProgramInTheConsoleGetsEachArgumentWhole) {
  // ASCII only: the console's rendering of other letters is the console's business.
  std::vector<std::string> args = {"args", "two words", "say \"hi\"", "C:\\dir\\", "", "a\\\\\"b"};
  std::string err;
  auto p = term::Start("", probe(), args, err);
  ASSERT_TRUE(p) << err;
  std::string out = term::Clean(ReadAll(*p));
  EXPECT_EQ(p->Wait(), 0);
  for (size_t i = 1; i < args.size(); i++)
    EXPECT_NE(out.find("[" + args[i] + "]\n"), std::string::npos) << args[i] << " in " << out;
}

TEST(Start, StreamsEndAndWaitReleasesThem) {
  std::string err;
  auto p = term::Start("", "cmd", {"/c", "echo done"}, err);
  ASSERT_TRUE(p) << err;
  EXPECT_NE(term::Clean(ReadAll(*p)).find("done"), std::string::npos);
  char c;
  EXPECT_EQ(p->Read(&c, 1), 0) << "the end stays the end";
  EXPECT_EQ(p->Wait(), 0);
  std::string why;
  EXPECT_EQ(p->Read(&c, 1, &why), -1);
  EXPECT_EQ(why, "read conout: the stream is closed");
  EXPECT_EQ(p->Write("x", 1), -1);
  EXPECT_EQ(p->Wait(), 0) << "a second Wait gives the same code";
}

// A question the program asks reads its standard input, NUL: the read ends at
// once and the program goes on with the answer it had (or fails with its own
// reason), where it waited for ever.
TEST(Start, AQuestionReadsNoAnswer) {
  std::string err;
  auto p = term::Start(
      "", "cmd", {"/d", "/v:on", "/c", "set v=none& set /p v=Overwrite? & echo got [!v!]& exit 4"},
      err);
  ASSERT_TRUE(p) << err;
  auto out = std::async(std::launch::async, [&] { return ReadAll(*p); });
  if (out.wait_for(60s) != std::future_status::ready) {
    term::Kill(p->Pid);
    ADD_FAILURE() << "the program still waits for an answer";
  }
  std::string shown = term::Clean(out.get());
  EXPECT_NE(shown.find("Overwrite?"), std::string::npos) << shown;
  EXPECT_NE(shown.find("got [none]"), std::string::npos) << shown;
  EXPECT_EQ(p->Wait(), 4);
}

// Typed input reaches a program that reads the console itself (CON).
TEST(Start, TypedInputReachesTheProgramThroughItsConsole) {
  std::string err;
  auto p = term::Start("", "cmd", {"/v:on", "/c", "set /p v=<CON& echo got [!v!]"}, err);
  ASSERT_TRUE(p) << err;
  auto out = std::async(std::launch::async, [&] { return ReadAll(*p); });
  EXPECT_EQ(p->Write("typed\r\n", 7), 7);
  ASSERT_EQ(out.wait_for(30s), std::future_status::ready) << "the program never got its line";
  EXPECT_NE(term::Clean(out.get()).find("got [typed]"), std::string::npos);
  EXPECT_EQ(p->Wait(), 0);
}

TEST(Command, StartsHiddenWithoutAConsoleWindow) {
  term::StartFlags f = term::FlagsOf(term::Command("tool", {}));
  EXPECT_EQ(f.startup, DWORD(STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW));
  EXPECT_EQ(f.show, SW_HIDE);
  EXPECT_EQ(f.creation,
            DWORD(0x08000000 | EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT));
  term::Command shown("tool", {});
  shown.hidden = false;
  f = term::FlagsOf(shown);
  EXPECT_EQ(f.startup, DWORD(STARTF_USESTDHANDLES));
  EXPECT_EQ(f.creation & CREATE_NO_WINDOW, 0u);

  // What the started program itself finds in its start-up record.
  std::string out, err;
  ASSERT_EQ(term::Command(probe(), {"startup"}).Run(&out, err), 0) << err;
  EXPECT_EQ(out, "flags=" + std::to_string(STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW) +
                     " show=" + std::to_string(SW_HIDE) + "\n");
}

TEST(Kill, SendsTaskkillForTheWholeTree) {
  term::Command c = term::KillCommand(4242);
  EXPECT_EQ(c.name, "taskkill");
  EXPECT_EQ(c.args, (std::vector<std::string>{"/T", "/F", "/PID", "4242"}));
  EXPECT_TRUE(c.hidden);
}

// Opens the process named in a "leaf PID" line, for waiting on it.
term::Handle openLeaf(const std::string& out) {
  size_t at = out.find("leaf ");
  if (at == std::string::npos) return term::Handle();
  DWORD pid = DWORD(std::stoul(out.substr(at + 5)));
  return term::Handle(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
}

TEST(Kill, EndsATreeWhoseMiddleProcessHasExited) {
  // probe tree -> probe middle (gone at once) -> probe leaf: a walk by parent
  // links from the root misses the leaf; the job has it.
  std::string err;
  auto p = term::Start("", probe(), {"tree"}, err);
  ASSERT_TRUE(p) << err;
  term::Handle leaf = openLeaf(readUntilLine(*p, "leaf "));
  ASSERT_TRUE(leaf) << "no leaf reported";
  ASSERT_EQ(WaitForSingleObject(leaf.get(), 0), DWORD(WAIT_TIMEOUT)) << "the leaf should run";
  auto rest = std::async(std::launch::async, [&] { return ReadAll(*p); });
  term::Kill(p->Pid);
  EXPECT_EQ(WaitForSingleObject(leaf.get(), 0), DWORD(WAIT_OBJECT_0))
      << "Kill returned while the orphan still ran";
  ASSERT_EQ(rest.wait_for(20s), std::future_status::ready) << "the reader saw no end";
  EXPECT_EQ(p->Wait(), 1);
}

TEST(Kill, TaskkillAloneEndsATreeWithItsLinks) {
  SKIP_UNDER_WINE("its taskkill rejects /T");
  std::string err;
  auto p = term::Start("", probe(), {"chain"}, err);
  ASSERT_TRUE(p) << err;
  term::Handle leaf = openLeaf(readUntilLine(*p, "leaf "));
  ASSERT_TRUE(leaf) << "no leaf reported";
  auto rest = std::async(std::launch::async, [&] { return ReadAll(*p); });
  std::string out;
  EXPECT_EQ(term::KillCommand(p->Pid).Run(&out, err), 0) << err << out;
  EXPECT_EQ(WaitForSingleObject(leaf.get(), 10000), DWORD(WAIT_OBJECT_0));
  ASSERT_EQ(rest.wait_for(20s), std::future_status::ready);
  EXPECT_EQ(p->Wait(), 1);
}

}  // namespace
