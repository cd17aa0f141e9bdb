// Real programs in real ptys.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "read_all_test.h"
#include "term.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs small shell scripts and tools through term::Start and compares output, exit code and side
// effects with what the scripts should leave. The order in these tests is start, read to the end
// of the stream, then Wait, because Wait closes the master and would drop unread output. Processes
// that a script detaches report themselves by writing their pid to a file in a TempDir, and /proc
// tells whether they still run. Where the stream can only end after a later step, such as Kill,
// the reading goes to a second thread.
struct Ran {
  std::string out;  // cleaned
  uint64_t code;
};

Ran RunInPty(const std::vector<std::string>& args, const std::string& dir = "") {
  std::string err;
  auto p = term::Start(dir, args[0], {args.begin() + 1, args.end()}, err);
  if (!p) {
    ADD_FAILURE() << err;
    return {"", UINT64_MAX};
  }
  // A program that waits for something that never comes fails the test.
  auto out = std::async(std::launch::async, [&] { return ReadAll(*p); });
  if (out.wait_for(60s) != std::future_status::ready) {
    ADD_FAILURE() << args.back() << ": still running after a minute";
    term::Kill(p->Pid);
  }
  return {term::Clean(out.get()), p->Wait()};
}

// Whether the process is running: it exists and is not a zombie.
bool Alive(pid_t pid) {
  // A reaped process has no such file, so reading the line fails and it counts as gone.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The line reads "pid (name) state ...", and the name may itself hold spaces and parentheses.
  // Searching from the right copes with that: in "12 (a) b) S 1" the last parenthesis is the one
  // after b, and two characters further stands the state, S.
  size_t close = line.rfind(')');
  return close != std::string::npos && line[close + 2] != 'Z' && line[close + 2] != 'X';
}

// The count includes the descriptor the iterator itself has open on the folder. That one is there
// on each call, so it cancels out when two counts are compared.
int OpenFds() {
  int n = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X's in place, so it needs a writable buffer of our own.
    std::string tmpl = (fs::temp_directory_path() / "term-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

TEST(Start, ExitCodesAndOutput) {
  // A death by signal n is reported as 128 + n: 137 for SIGKILL and 143 for SIGTERM. $$ is the
  // shell's own pid, so it is the started program that dies, not a child of it.
  struct {
    const char* script;
    std::string out;
    int64_t code;
  } cases[] = {
      {"echo hello", "hello\n", 0},
      {"printf 'no newline'; exit 3", "no newline", 3},
      {"echo last words; exit 255", "last words\n", 255},
      {"kill -KILL $$", "", 128 + SIGKILL},
      {"echo term; kill -TERM $$", "term\n", 128 + SIGTERM},
  };
  for (const auto& c : cases) {
    Ran r = RunInPty({"sh", "-c", c.script});
    EXPECT_EQ(r.out, c.out) << c.script;
    EXPECT_EQ(r.code, c.code) << c.script;
  }
}

// Output and errors go to the terminal; the input is the null device, so a
// question the program asks reads the end of its input at once and the program
// carries on with its own answer to that.
TEST(Start, RunsInATerminalOf250By50WithAnEmptyInput) {
  Ran r = RunInPty({"sh", "-c",
                    "printf '\\033[32mgreen\\033[0m\\n'; stty size </dev/tty; "
                    "[ -t 1 ] && [ -t 2 ] && echo output and errors are the terminal; "
                    "[ -t 0 ] || echo \"input is $(readlink /proc/$$/fd/0)\"; "
                    "printf 'Go on? '; read answer; echo \"read $? <$answer>\"; "
                    "echo 'Setup stopped: no answer' >&2; exit 9"});
  EXPECT_EQ(r.out,
            "green\n50 250\noutput and errors are the terminal\ninput is /dev/null\n"
            "Go on? read 1 <>\nSetup stopped: no answer\n");
  EXPECT_EQ(r.code, 9);
}

// The line ends too arrive as written: no carriage return is put before a line
// feed (one written with it would come out as two carriage returns).
TEST(Start, RawOutputKeepsTheEscapesAndTheLineEnds) {
  std::string err;
  auto p = term::Start("", "printf", {"\\033[1mbold\\033[0m\\nfrom Windows\\r\\n"}, err);
  ASSERT_TRUE(p) << err;
  // Compared without Clean, since the escapes themselves are under test. The doubled backslashes
  // in the argument leave it to the printf program to produce the control bytes.
  EXPECT_EQ(ReadAll(*p), "\x1b[1mbold\x1b[0m\nfrom Windows\r\n");
  EXPECT_EQ(p->Wait(), 0);
}

TEST(Start, SessionOfItsOwnInTheGivenFolder) {
  TempDir dir;
  Ran r = RunInPty({"sh", "-c", "pwd; ps -o sid= -p $$; echo $$"}, dir.path());
  std::istringstream lines(r.out);
  std::string pwd, sid, pid;
  lines >> pwd >> sid >> pid;
  // The temporary folder may be reached through a symbolic link, so both paths are resolved before
  // they are compared.
  EXPECT_EQ(fs::canonical(pwd), fs::canonical(dir.path()));
  EXPECT_EQ(sid, pid) << "the program leads a session of its own";
}

TEST(Start, WriterReachesTheProgramThroughItsTerminal) {
  std::string err;
  auto p = term::Start("", "sh", {"-c", "read line </dev/tty; echo \"got <$line>\""}, err);
  ASSERT_TRUE(p) << err;
  ASSERT_EQ(p->Write("typed\n", 6), 6);
  EXPECT_NE(term::Clean(ReadAll(*p)).find("got <typed>\n"), std::string::npos);
  EXPECT_EQ(p->Wait(), 0);
}

TEST(Start, ManyLinesArriveWholeBeforeTheEnd) {
  // The lines add up to 208,890 bytes, far more than a terminal buffers, so the shell has to wait
  // for the reader along the way. The check on the last line shows that what was still buffered at
  // the exit is not lost.
  Ran r = RunInPty({"sh", "-c", "i=0; while [ $i -lt 20000 ]; do echo line $i; i=$((i+1)); done"});
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 20000);
  EXPECT_TRUE(r.out.ends_with("line 19999\n"));
}

TEST(Start, MissingProgramFailsBeforeAnythingIsOpened) {
  int before = OpenFds();
  std::string err;
  auto p = term::Start("", "no-such-program-zemblo", {}, err);
  EXPECT_FALSE(p);
  EXPECT_EQ(err, "exec: \"no-such-program-zemblo\": executable file not found in $PATH");
  // Start looks the name up before it opens the pty or the waiter's pipe, so a failed lookup
  // leaves the count unchanged.
  EXPECT_EQ(OpenFds(), before);

  p = term::Start("", "", {}, err);
  EXPECT_FALSE(p);
  EXPECT_EQ(err, "exec: \"\": executable file not found in $PATH");
}

TEST(Start, FailuresInTheChildLeaveNothingOpen) {
  TempDir dir;
  std::ofstream(dir / "not-executable") << "#!/bin/sh\n";
  int before = OpenFds();
  std::string err;
  // sh has no folder part and is found on the search path whatever dir is. The pty and the pipe
  // are therefore already open when chdir fails, and their Fd owners must close them as Start
  // returns.
  EXPECT_FALSE(term::Start(dir / "missing", "sh", {"-c", "true"}, err));
  EXPECT_EQ(err, "chdir " + (dir / "missing") + ": No such file or directory");
  EXPECT_FALSE(term::Start(dir.path(), "./not-executable", {}, err));
  EXPECT_EQ(err, "exec: \"./not-executable\": Permission denied");
  EXPECT_EQ(OpenFds(), before);
}

TEST(Start, NameWithAFolderIsTakenFromTheWorkingFolder) {
  TempDir dir;
  // The temporary stream closes the file at the end of this statement. Linux refuses to execute a
  // file that is still open for writing.
  std::ofstream(dir / "setup.sh") << "#!/bin/sh\necho from setup \"$@\"\nexit 4\n";
  fs::permissions(dir / "setup.sh", fs::perms::owner_all);
  Ran r = RunInPty({"./setup.sh", "a b"}, dir.path());
  EXPECT_EQ(r.out, "from setup a b\n");
  EXPECT_EQ(r.code, 4);
}

// Sets PATH for the lifetime of the object.
class PathSetting {
 public:
  // The old value is copied before setenv runs, which may invalidate the pointer getenv returned.
  // The change holds for the whole process, so objects of this class must end in reverse order of
  // their creation.
  explicit PathSetting(const std::string& path) : old_(getenv("PATH")) {
    setenv("PATH", path.c_str(), 1);
  }
  ~PathSetting() { setenv("PATH", old_.c_str(), 1); }

 private:
  std::string old_;
};

TEST(Start, RelativeSearchPathFoldersAreSkipped) {
  TempDir dir;
  std::ofstream(dir / "planted") << "#!/bin/sh\necho planted\n";
  fs::permissions(dir / "planted", fs::perms::owner_all);
  std::string err;
  {
    // The program is started in the folder that holds "planted", so honouring the "." entry would
    // find it. Further down the same folder, given as an absolute path, does find it.
    PathSetting path(".:" + std::string(getenv("PATH")));
    EXPECT_FALSE(term::Start(dir.path(), "planted", {}, err));
  }
  EXPECT_EQ(err, "exec: \"planted\": executable file not found in $PATH");
  PathSetting path(dir.path() + ":" + std::string(getenv("PATH")));
  EXPECT_EQ(RunInPty({"planted"}).out, "planted\n");
}

TEST(Start, DescriptorsDoNotLeakIntoOtherChildren) {
  std::string err;
  auto p = term::Start("", "sh", {"-c", "read x </dev/tty"}, err);
  ASSERT_TRUE(p) << err;
  // Another child started while the pty is open holds no side of it.
  term::Command ls("sh", {"-c", "for f in /proc/$$/fd/*; do readlink $f; done; true"});
  std::string fds;
  EXPECT_EQ(ls.Run(&fds, err), 0) << err;
  EXPECT_EQ(fds.find("/dev/pt"), std::string::npos) << fds;
  p->Write("\n", 1);
  ReadAll(*p);
  EXPECT_EQ(p->Wait(), 0);
}

TEST(Start, WaitReleasesTheStreams) {
  int before = OpenFds();
  std::string err;
  auto p = term::Start("", "true", {}, err);
  ASSERT_TRUE(p) << err;
  ReadAll(*p);
  EXPECT_EQ(p->Wait(), 0);
  // The Proc still exists here, so it was Wait, not the destructor, that closed the master and
  // both ends of the waiter's pipe.
  EXPECT_EQ(OpenFds(), before);
  char c;
  EXPECT_EQ(p->Read(&c, 1, &err), -1);
  EXPECT_EQ(p->Wait(), 0) << "a second Wait gives the same code";
}

// A tree of three levels and more, with descendants that left the process
// group, the session, or their parent.
const char kTree[] = R"(d=$1
setsid sh -c 'sleep 1000 & echo $! > "$0/session.child"; echo $$ > "$0/session"; wait' "$d" &
perl -e 'setpgrp(0, 0); exec @ARGV' sh -c 'sleep 1000 & echo $! > "$0/group.child"; echo $$ > "$0/group"; wait' "$d" &
sh -c '(sh -c "sleep 1000 & echo \$! > \"\$0/orphan.child\"; echo \$\$ > \"\$0/orphan\"; wait" "$0" &)' "$d"
sh -c 'env -i sleep 1000 & echo $! > "$0/bare.child"; echo $$ > "$0/bare"; wait' "$d" &
echo ready
wait
)";

// Each plain name is a shell and its ".child" the sleep below it. "session" and "group" left the
// session or the process group, and "orphan" lost its parent. "bare.child" runs with an empty
// environment, so it carries no mark and can be found only through its parent.
const char* kTreeFiles[] = {"session", "session.child", "group", "group.child",
                            "orphan",  "orphan.child",  "bare",  "bare.child"};

// The pid written to file, waiting for it to appear.
pid_t PidFrom(const std::string& file) {
  for (auto until = std::chrono::steady_clock::now() + 10s;
       std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
    std::ifstream in(file);
    pid_t pid = 0;
    // The shell creates the file before echo fills it, so an empty file means trying again, not
    // failure.
    if (in >> pid && pid > 0) return pid;
  }
  ADD_FAILURE() << "no pid in " << file;
  return 0;
}

TEST(Kill, EndsTheWholeTree) {
  TempDir dir;
  std::ofstream(dir / "tree.sh") << kTree;
  term::Command bystander("sleep", {"1000"});
  std::string err;
  auto other = bystander.Start(err);
  ASSERT_TRUE(other) << err;

  auto p = term::Start(dir.path(), "sh", {"tree.sh", dir.path()}, err);
  ASSERT_TRUE(p) << err;
  // Declared after p and so destroyed before it: the future's destructor waits for the reader,
  // which still uses p.
  auto output = std::async(std::launch::async, [&] { return ReadAll(*p); });
  std::vector<pid_t> tree = {static_cast<pid_t>(p->Pid)};
  // Waiting for each pid makes sure the whole tree is running before Kill is called.
  for (const char* f : kTreeFiles) tree.push_back(PidFrom(dir / f));
  for (pid_t pid : tree) ASSERT_TRUE(Alive(pid)) << pid;

  term::Kill(p->Pid);
  for (pid_t pid : tree) EXPECT_FALSE(Alive(pid)) << pid;
  ASSERT_EQ(output.wait_for(10s), std::future_status::ready) << "the reader saw no end";
  EXPECT_EQ(term::Clean(output.get()), "ready\n");
  EXPECT_EQ(p->Wait(), 128 + SIGKILL);

  EXPECT_TRUE(Alive(other->Pid)) << "a process outside the tree was killed";
  kill(other->Pid, SIGKILL);
  EXPECT_EQ(other->Wait(), 128 + SIGKILL);
}

TEST(Kill, ReachesDescendantsAfterTheProgramHasEnded) {
  TempDir dir;
  std::string err;
  // The program ends once the sleep has its own session (before that the
  // program's end would hang it up with the rest of the session).
  auto p = term::Start(dir.path(), "sh",
                       {"-c",
                        "setsid sh -c 'echo $$ > pid; exec sleep 1000' & "
                        "while [ ! -s pid ]; do sleep 0.01; done; exit 5"},
                       err);
  ASSERT_TRUE(p) << err;
  auto output = std::async(std::launch::async, [&] { return ReadAll(*p); });
  pid_t sleeper = PidFrom(dir / "pid");
  while (kill(p->Pid, 0) == 0) std::this_thread::sleep_for(5ms);
  // The program has been reaped by now, as kill(pid, 0) succeeds even on a zombie. The 100 ms lie
  // within the 500 ms grace period, so the stream should still be open.
  EXPECT_EQ(output.wait_for(100ms), std::future_status::timeout)
      << "the sleep still holds the terminal";

  term::Kill(p->Pid);
  EXPECT_FALSE(Alive(sleeper));
  ASSERT_EQ(output.wait_for(10s), std::future_status::ready);
  // The waiter recorded the code when the program exited, so the later Kill does not turn it into
  // 137.
  EXPECT_EQ(p->Wait(), 5);
}

TEST(Start, OutputEndsSoonAfterTheProgramWhenADetachedProcessHoldsTheTerminal) {
  TempDir dir;
  std::string err;
  auto p = term::Start(dir.path(), "sh",
                       {"-c",
                        "setsid sleep 300 & echo $! >daemon.pid; sleep 1; "
                        "echo '[2/2] done'; exit 3"},
                       err);
  ASSERT_TRUE(p) << err;
  auto output = std::async(std::launch::async, [&] { return ReadAll(*p); });
  pid_t daemon = PidFrom(dir / "daemon.pid");
  // About 1.5 seconds are expected, one for the script's sleep and half for the grace period. The
  // limit of 60 seconds stays well below the daemon's 300, so its natural end cannot pass for
  // success.
  bool ended = output.wait_for(60s) == std::future_status::ready;
  if (!ended) kill(daemon, SIGKILL);  // lets the reader end
  ASSERT_TRUE(ended) << "the output waited for the detached process";
  EXPECT_EQ(term::Clean(output.get()), "[2/2] done\n");
  EXPECT_TRUE(p->Detached());
  EXPECT_EQ(p->Wait(), 3u);
  EXPECT_TRUE(Alive(daemon)) << "the detached process was ended";
  kill(daemon, SIGKILL);

  // Nothing left behind: the output ends with the program, and nothing is detached.
  auto q = term::Start("", "sh", {"-c", "sleep 0.2 & echo bye"}, err);
  ASSERT_TRUE(q) << err;
  EXPECT_EQ(term::Clean(ReadAll(*q)), "bye\n");
  // The background sleep lasts 0.2 seconds at most, less than the grace period, so the stream ends
  // because the terminal was closed and not because time ran out.
  EXPECT_FALSE(q->Detached());
  EXPECT_EQ(q->Wait(), 0u);
}

// A reader that falls behind (a slow disk under what it writes, a busy machine)
// still gets everything the program printed before its exit: the grace period
// after the exit counts from the drain of what the terminal held then. The end
// then says a process was left running only when one still holds the terminal,
// and a process that keeps writing to it does not keep the output open.
TEST(Start, AReaderThatFallsBehindAfterTheExitLosesNothing) {
  // 41 lines of 72 bytes and the reason for the failure: 3,024 bytes.
  const std::string pad(63, 'x'),
      reason = "Setup stopped: the reader fell behind." + std::string(33, '.');
  std::string printed;
  char line[80];
  for (int i = 0; i < 41; i++) {
    std::snprintf(line, sizeof line, "%s line %02d\n", pad.c_str(), i);
    printed += line;
  }
  printed += reason + "\n";
  ASSERT_EQ(printed.size(), 3024u);
  const std::string print = "i=0; while [ $i -lt 41 ]; do printf '" + pad +
                            " line %02d\\n' $i; i=$((i+1)); done; echo '" + reason + "'; exit 3";
  // A holder is started first; the program goes on once the holder is in a
  // session of its own (before that the program's end would hang it up).
  const std::string waitForHolder = " & while [ ! -s holder.pid ]; do sleep 0.01; done; ";
  struct {
    std::string holder;
    bool floods;  // the holder keeps the terminal full from the program's exit on
  } cases[] = {
      {"", false},
      {"setsid sh -c 'echo $$ >holder.pid; exec sleep 300'" + waitForHolder, false},
      {"setsid sh -c 'echo $$ >holder.pid; while kill -0 $PPID 2>/dev/null; do sleep 0.01; done; "
       "exec yes spam'" + waitForHolder,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holder);
    TempDir dir;
    std::string err;
    auto p = term::Start(dir.path(), "sh", {"-c", c.holder + print}, err);
    ASSERT_TRUE(p) << err;
    auto until = std::chrono::steady_clock::now() + 60s;  // reaped: it has exited
    while (kill(pid_t(p->Pid), 0) == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(5ms);
    auto exited = std::chrono::steady_clock::now();
    auto output = std::async(std::launch::async, [&] {
      std::string out;  // the first megabyte
      char buf[100];
      for (long n, reads = 0; (n = p->Read(buf, sizeof buf)) > 0; reads++) {
        if (out.size() < (1 << 20)) out.append(buf, size_t(n));
        // Falls behind, then reads slower than a flood fills the terminal.
        std::this_thread::sleep_for(reads == 0 ? 600ms : 1ms);
      }
      return out;
    });
    pid_t holder = c.holder.empty() ? 0 : PidFrom(dir / "holder.pid");
    bool ended = output.wait_for(60s) == std::future_status::ready;
    if (holder) kill(holder, SIGKILL);
    ASSERT_TRUE(ended) << "the output never ended";
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - exited).count();
    std::string out = term::Clean(output.get());
    EXPECT_EQ(out.substr(0, printed.size()), printed);
    if (c.floods)
      EXPECT_EQ(out.find_first_not_of("spam\n", printed.size()), std::string::npos);
    else
      EXPECT_EQ(out.size(), printed.size());
    EXPECT_EQ(p->Detached(), holder != 0);
    EXPECT_EQ(p->Wait(), 3u);
    std::printf("output read to its end %.2f s after the exit\n", took);
  }
}

TEST(Kill, OfAnEndedProgramIsHarmless) {
  Ran r = RunInPty({"true"});
  EXPECT_EQ(r.code, 0);
  // Kill returns at its first check for both values. To the system call, 0 would mean the caller's
  // own process group and -1 every process it may signal.
  term::Kill(0);
  term::Kill(-1);
}

}  // namespace
