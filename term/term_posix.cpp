// The runner on POSIX systems: the program runs in a new pty of 250 columns by
// 50 rows, in a session of its own with the pty as its controlling terminal and
// its standard output and error; its standard input is the null device. Reader
// and Writer are both the pty's master side (what is written reaches a program
// that reads its terminal, /dev/tty, itself).
//
// The output ends when every holder of the pty's slave side has closed it. A
// process that the program started and detached (a daemon in a session of its
// own) may hold it long after the program has exited; so once the program has
// exited, what the terminal held at that moment is read to its end however long
// the reader takes (a reader that fell behind loses nothing), then the terminal
// is read for a grace period, and the output ends once it is empty after that,
// or at the latest a few seconds after the drain while something keeps writing,
// leaving that process alone.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "exit_signal.h"
#include "lookpath.h"
#include "read_fail.h"
#include "registry.h"
#include "spawn_posix.h"
#include "term.h"
#include "tree_posix.h"

namespace term {
namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned short kColumns = 250, kRows = 50;
// After the program's exit and the drain of what the terminal held then: how
// long an empty terminal is still waited on, and how long one that something
// keeps filling is still read.
constexpr auto kGrace = std::chrono::milliseconds(500);
constexpr auto kMostAfterDrain = std::chrono::seconds(5);

// What the waiter thread, the Proc and Kill share about one started program.
struct Started {
  std::string mark;  // this tree's mark in kTreeVar
  ExitSignal exit;   // raised by the waiter once the program has been reaped
  Fd woken, wake;    // a pipe: the waiter writes a byte to `wake` after raising `exit`
};

Registry<Started>& Programs() {
  static Registry<Started> r;
  return r;
}

// A new pty: both sides close-on-exec, the slave sized 250x50.
bool OpenPty(Fd& master, Fd& slave, std::string& err) {
  int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0 && errno == EINVAL) {  // systems that take no O_CLOEXEC here
    m = posix_openpt(O_RDWR | O_NOCTTY);
    if (m >= 0) fcntl(m, F_SETFD, FD_CLOEXEC);
  }
  if (m < 0) {
    err = SysError("open pty", errno);
    return false;
  }
  master = Fd(m);
  fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);  // reads and writes: see PtyProc
  char name[128];
  if (grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0) {
    err = SysError("open pty", errno);
    return false;
  }
  slave = Fd(open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (slave.get() < 0) {
    err = SysError("open " + std::string(name), errno);
    return false;
  }
  // The terminal's output is read by a program that takes a line feed as the
  // end of a line, not shown on a screen whose cursor must be sent back to the
  // start: with the usual mapping of each line feed to a carriage return and a
  // line feed, a line the program ends with "\r\n" itself would arrive as
  // "\r\r\n" and read as a line redrawn empty (its text lost, a failure reason
  // with it), and every line would cost the terminal two writes.
  struct termios mode;
  if (tcgetattr(slave.get(), &mode) == 0) {
    mode.c_oflag &= ~tcflag_t(ONLCR);
    tcsetattr(slave.get(), TCSANOW, &mode);
  }
  struct winsize size = {};
  size.ws_col = kColumns;
  size.ws_row = kRows;
  if (ioctl(slave.get(), TIOCSWINSZ, &size) != 0) {
    err = SysError("sizing the pty", errno);
    return false;
  }
  return true;
}

// A mark no other tree has: our pid, a count and random bits (the count alone
// could meet a leftover of an earlier process with the same pid).
std::string NewMark() {
  static std::atomic<unsigned> count{0};
  std::random_device rd;
  uint64_t bits = (uint64_t{rd()} << 32) ^ rd();
  char mark[64];
  snprintf(mark, sizeof mark, "%d.%u.%016llx", static_cast<int>(getpid()), ++count,
           static_cast<unsigned long long>(bits));
  return mark;
}

// Our environment with mark added to the tree variable (outer marks kept).
std::vector<std::string> MarkedEnviron(const std::string& mark) {
  std::vector<std::string> env = CurrentEnviron();
  const std::string var = std::string(kTreeVar) + "=";
  for (std::string& e : env) {
    if (e.starts_with(var)) {
      e += (e.size() > var.size() ? ":" : "") + mark;
      return env;
    }
  }
  env.push_back(var + mark);
  return env;
}

class PtyProc final : public Proc {
 public:
  PtyProc(Fd master, pid_t pid, std::shared_ptr<Started> started, std::thread waiter)
      : master_(std::move(master)), started_(std::move(started)), waiter_(std::move(waiter)) {
    Pid = pid;
  }
  // A Proc dropped before Wait leaves the waiter to reap the program alone.
  ~PtyProc() override {
    if (waiter_.joinable()) waiter_.detach();
  }

  long Read(char* buf, size_t n, std::string* err) override {
    if (master_.get() < 0) return ReadFailed(err, "read conout: the stream is closed");
    for (;;) {
      if (!exited_ && started_->exit.Raised()) {
        exited_ = true;
        int held = 0;  // what the terminal holds now that the program has gone
        if (ioctl(master_.get(), FIONREAD, &held) != 0 || held <= 0) drainedAt_ = Clock::now();
        owed_ = held > 0 ? size_t(held) : 0;
      }
      if (drainedAt_ && Clock::now() >= *drainedAt_ + kMostAfterDrain) return LeftRunning();
      // The master does not block: what is there is taken at once, and only an
      // empty terminal costs a wait (a flood of output then costs one call a read).
      ssize_t got;
      do got = read(master_.get(), buf, n);
      while (got < 0 && errno == EINTR);
      // EIO: every holder of the pty's slave side has closed it. The end.
      if (got < 0 && errno == EIO) return 0;
      if (got > 0 && exited_ && !drainedAt_) {
        owed_ -= std::min(owed_, size_t(got));
        if (owed_ == 0) drainedAt_ = Clock::now();
      }
      if (got >= 0) return got;
      if (errno != EAGAIN) return ReadFailed(err, SysError("read conout", errno));
      // The terminal is empty. After the exit that is the drain at the latest;
      // from then on it is waited on for the grace period only.
      int timeout = -1;
      if (exited_) {
        if (!drainedAt_) drainedAt_ = Clock::now();
        auto left =
            std::chrono::ceil<std::chrono::milliseconds>(*drainedAt_ + kGrace - Clock::now());
        if (left.count() <= 0) return LeftRunning();
        timeout = static_cast<int>(left.count());
      }
      // Until the program has exited, its waiter's pipe wakes the wait too.
      pollfd fds[2] = {{master_.get(), POLLIN, 0}, {started_->woken.get(), POLLIN, 0}};
      int r = poll(fds, exited_ ? 1 : 2, timeout);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return ReadFailed(err, SysError("poll conout", errno));
    }
  }

  bool Detached() const override { return detached_; }

  long Write(const char* buf, size_t n) override {
    size_t done = 0;
    while (done < n && master_.get() >= 0) {
      ssize_t put = write(master_.get(), buf + done, n - done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0 && errno == EAGAIN) {  // the terminal is full: wait for room
        pollfd fd = {master_.get(), POLLOUT, 0};
        poll(&fd, 1, -1);
        continue;
      }
      if (put < 0) return -1;
      done += put;
    }
    return done == n ? static_cast<long>(n) : -1;
  }

  uint64_t Wait() override {
    uint64_t code = started_->exit.Await();
    master_.Close();
    if (waiter_.joinable()) waiter_.join();
    started_->woken.Close();  // the waiter has written to it: nothing needs it now
    started_->wake.Close();
    return code;
  }

 private:
  Fd master_;
  std::shared_ptr<Started> started_;
  std::thread waiter_;
  // The end of the output while something the program started still holds the terminal.
  long LeftRunning() {
    detached_ = true;
    return 0;
  }

  bool exited_ = false;  // the reader has seen the program's exit
  size_t owed_ = 0;      // of what the terminal held at the exit, the bytes not read yet
  std::optional<Clock::time_point> drainedAt_;  // when that had all been read
  bool detached_ = false;
};

// The waiter thread: reaps the program, raises its exit signal and wakes a reader.
void Reap(pid_t pid, std::shared_ptr<Started> started) {
  int code = WaitExit(pid);
  started->exit.Raise(code < 0 ? 0 : static_cast<uint64_t>(code));
  char one = 1;
  while (write(started->wake.get(), &one, 1) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::unique_ptr<Proc> Start(const std::string& dir, const std::string& name,
                            const std::vector<std::string>& args, std::string& err) {
  std::string path = LookPath(name, dir, err);
  if (path.empty()) return nullptr;
  Fd master, slave;
  if (!OpenPty(master, slave, err)) return nullptr;
  // The program's input is empty: nothing answers its questions, so a read ends
  // at once instead of waiting for ever. Its output and errors go to the terminal.
  Fd nothing(open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (nothing.get() < 0) {
    err = SysError("open /dev/null", errno);
    return nullptr;
  }
  auto started = std::make_shared<Started>();
  started->mark = NewMark();
  if (!Pipe(started->woken, started->wake, err)) return nullptr;

  ChildSpec spec;
  spec.path = path;
  spec.argv.push_back(name);
  spec.argv.insert(spec.argv.end(), args.begin(), args.end());
  spec.envp = MarkedEnviron(started->mark);
  spec.dir = dir;
  spec.in = nothing.get();
  spec.out = spec.err = spec.tty = slave.get();
  spec.session = true;
  pid_t pid = Spawn(spec, err);
  // Only the child may hold the slave side now, so the master reads EIO once
  // the child and whatever it passed the terminal to have all closed it.
  slave.Close();
  if (pid < 0) return nullptr;

  std::thread waiter;
  try {
    waiter = std::thread(Reap, pid, started);
  } catch (const std::system_error& e) {
    kill(pid, SIGKILL);
    WaitExit(pid);
    err = std::string("starting the waiter thread: ") + e.what();
    return nullptr;
  }
  Programs().Add(pid, started);
  return std::make_unique<PtyProc>(std::move(master), pid, started, std::move(waiter));
}

void Kill(int64_t pid) {
  if (pid <= 0 || pid > INT32_MAX || pid == getpid()) return;
  Tree tree;
  tree.root = static_cast<pid_t>(pid);
  if (std::shared_ptr<Started> started = Programs().Find(pid)) {
    tree.mark = started->mark;
    tree.rootAlive = !started->exit.Raised();
    tree.awaitRoot = [started](Clock::time_point deadline) { started->exit.AwaitUntil(deadline); };
  }
  KillTree(tree);
}

}  // namespace term
