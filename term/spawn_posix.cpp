#include "spawn_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

extern char** environ;

namespace term {

Fd& Fd::operator=(Fd&& o) noexcept {
  if (this != &o) {
    Close();
    fd_ = o.release();
  }
  return *this;
}

void Fd::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::string SysError(const std::string& what, int e) {
  return what + ": " + std::strerror(e);
}

bool Pipe(Fd& read, Fd& write, std::string& err) {
  int fds[2];
#if defined(__APPLE__)
  // No pipe2 here: a fork on another thread in between may inherit the ends
  // until it executes.
  bool ok = pipe(fds) == 0 && fcntl(fds[0], F_SETFD, FD_CLOEXEC) == 0 &&
            fcntl(fds[1], F_SETFD, FD_CLOEXEC) == 0;
#else
  bool ok = pipe2(fds, O_CLOEXEC) == 0;
#endif
  if (!ok) {
    err = SysError("pipe", errno);
    return false;
  }
  read = Fd(fds[0]);
  write = Fd(fds[1]);
  return true;
}

namespace {

// The step of the child's set-up that failed, sent to the parent with errno.
enum class Stage : int { kTerminal, kStreams, kDir, kExec };

struct Failure {
  Stage stage;
  int error;
};

std::vector<char*> Pointers(const std::vector<std::string>& v) {
  std::vector<char*> p;
  p.reserve(v.size() + 1);
  for (const std::string& s : v) p.push_back(const_cast<char*>(s.c_str()));
  p.push_back(nullptr);
  return p;
}

// Only async-signal-safe calls from here to exec: other threads of the parent
// may hold locks that the child would never see released.

[[noreturn]] void Fail(int report, Stage stage) {
  Failure f{stage, errno};
  ssize_t n;
  do n = write(report, &f, sizeof f);
  while (n < 0 && errno == EINTR);
  _exit(127);
}

// A copy of fd numbered 3 or above, so that the dup2 calls onto 0, 1 and 2
// cannot overwrite one another's sources.
int Lift(int fd, int report) {
  if (fd >= 3) return fd;
  int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (copy < 0) Fail(report, Stage::kStreams);
  return copy;
}

void DefaultSignals() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &sa, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void RunChild(const ChildSpec& s, char* const* argv, char* const* envp, int report) {
  report = Lift(report, report);  // it may be 0, 1 or 2 when the parent had those closed
  int in = Lift(s.in, report), out = Lift(s.out, report), err = Lift(s.err, report);
  if (s.session && (setsid() < 0 || ioctl(s.tty, TIOCSCTTY, 0) < 0)) Fail(report, Stage::kTerminal);
  if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) Fail(report, Stage::kStreams);
  DefaultSignals();
  if (!s.dir.empty() && chdir(s.dir.c_str()) < 0) Fail(report, Stage::kDir);
  execve(s.path.c_str(), argv, envp);
  Fail(report, Stage::kExec);
}

std::string Describe(const Failure& f, const ChildSpec& s) {
  switch (f.stage) {
    case Stage::kTerminal:
      return SysError("setting up the terminal", f.error);
    case Stage::kStreams:
      return SysError("setting up the standard streams", f.error);
    case Stage::kDir:
      return SysError("chdir " + s.dir, f.error);
    case Stage::kExec:
      break;
  }
  return SysError("fork/exec " + s.path, f.error);
}

// Blocks every signal on this thread for its lifetime, so that no handler of
// the parent runs in a child before the child has reset them.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

}  // namespace

pid_t Spawn(const ChildSpec& spec, std::string& err) {
  std::vector<char*> argv = Pointers(spec.argv), envp = Pointers(spec.envp);
  Fd report_read, report_write;
  if (!Pipe(report_read, report_write, err)) return -1;
  pid_t pid;
  {
    SignalsBlocked blocked;
    pid = fork();
    if (pid == 0) RunChild(spec, argv.data(), envp.data(), report_write.get());
  }
  if (pid < 0) {
    err = SysError("fork", errno);
    return -1;
  }
  report_write.Close();
  // The report pipe closes without a word when exec succeeds.
  Failure f;
  ssize_t n;
  do n = read(report_read.get(), &f, sizeof f);
  while (n < 0 && errno == EINTR);
  if (n == 0) return pid;
  WaitExit(pid);
  err = n == sizeof f ? Describe(f, spec) : "fork/exec " + spec.path + ": no report from the child";
  return -1;
}

namespace {

// The exit code of a wait status: the program's own, or 128 + n for a death by signal n.
int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

}  // namespace

int WaitExit(pid_t pid) {
  int status;
  pid_t r;
  do r = waitpid(pid, &status, 0);
  while (r < 0 && errno == EINTR);
  return r < 0 ? -1 : ExitCode(status);
}

namespace {
// SetForThisProcess's variables: "NAME=" and the entry they replaced (empty:
// none). Written before any thread starts, only read after.
std::vector<std::pair<std::string, std::string>> ownVariables;
}  // namespace

std::vector<std::string> CurrentEnviron() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    auto own = std::find_if(ownVariables.begin(), ownVariables.end(),
                            [&](const auto& v) { return entry.starts_with(v.first); });
    if (own == ownVariables.end())
      env.emplace_back(entry);
    else if (!own->second.empty())
      env.push_back(own->second);
  }
  return env;
}

void SetForThisProcess(const std::string& name, const std::string& value) {
  std::string key = name + "=";
  bool known = std::any_of(ownVariables.begin(), ownVariables.end(),
                           [&](const auto& v) { return v.first == key; });
  if (!known) {
    const char* was = getenv(name.c_str());
    ownVariables.emplace_back(key, was ? key + was : std::string());
  }
  setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace term
