// Starting child processes on POSIX systems: owned descriptors, fork and exec
// with a report of what failed, exit codes and the environment.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace term {

// An owned file descriptor, closed when it goes out of scope.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(o.release()) {}
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }

  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Close();

 private:
  int fd_ = -1;
};

// "what: " and the system's text for errno e.
std::string SysError(const std::string& what, int e);

// A pipe whose two ends are closed on exec; false and err on failure.
bool Pipe(Fd& read, Fd& write, std::string& err);

// What a child gets between fork and exec.
struct ChildSpec {
  std::string path;                 // the program's file
  std::vector<std::string> argv;    // its arguments, the name first
  std::vector<std::string> envp;    // its environment, "NAME=value"
  std::string dir;                  // its working folder; empty: ours
  int in = -1, out = -1, err = -1;  // become its standard input, output and error
  bool session = false;             // a session of its own, with `tty` as its terminal
  int tty = -1;                     // with session: its controlling terminal
};

// Forks and executes spec. The child starts with every signal at its default
// and none blocked, and only its three standard descriptors (everything this
// library opens is close-on-exec). Returns the child's pid, or -1 with err set
// when fork, the terminal set-up, chdir or exec failed; a child that failed has
// already been reaped.
pid_t Spawn(const ChildSpec& spec, std::string& err);

// Waits for the child pid (retrying on interruption); its exit code, or -1 when
// there is nothing to wait for.
int WaitExit(pid_t pid);

// This process's environment as "NAME=value" entries: what its children get
// (SetForThisProcess's variables as they were before it).
std::vector<std::string> CurrentEnviron();

// Sets NAME=value in this process's environment for the libraries it runs
// itself, not for its children: CurrentEnviron carries NAME with the value it
// had before, or not at all. Call it before any thread starts (setenv).
void SetForThisProcess(const std::string& name, const std::string& value);

}  // namespace term
