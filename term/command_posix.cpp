// Command on POSIX systems: there is no window to hide, so `hidden` changes nothing.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "lookpath.h"
#include "spawn_posix.h"
#include "term.h"

namespace term {
namespace {

// WaitExit's answer as an exit code: none when waiting failed.
std::optional<uint64_t> ExitOf(int code) {
  if (code < 0) return std::nullopt;
  return static_cast<uint64_t>(code);
}

class ChildProcess final : public Command::Running {
 public:
  explicit ChildProcess(pid_t pid) { Pid = pid; }
  // A child nobody waited for is reaped in the background, leaving no zombie.
  ~ChildProcess() override {
    if (!waited_) std::thread([pid = static_cast<pid_t>(Pid)] { WaitExit(pid); }).detach();
  }

  std::optional<uint64_t> Wait() override {
    if (waited_) return std::nullopt;
    waited_ = true;
    return ExitOf(WaitExit(static_cast<pid_t>(Pid)));
  }

 private:
  bool waited_ = false;
};

// Starts c with its standard output going to out (-1: nowhere) and its standard
// input and error on /dev/null. The pid, or -1 and err.
pid_t Launch(const Command& c, int out, std::string& err) {
  std::string path = LookPath(c.name, c.dir, err);
  if (path.empty()) return -1;
  Fd null(open("/dev/null", O_RDWR | O_CLOEXEC));
  if (null.get() < 0) {
    err = SysError("open /dev/null", errno);
    return -1;
  }
  ChildSpec spec;
  spec.path = path;
  spec.argv.push_back(c.name);
  spec.argv.insert(spec.argv.end(), c.args.begin(), c.args.end());
  spec.envp = c.env ? *c.env : CurrentEnviron();
  spec.dir = c.dir;
  spec.in = spec.err = null.get();
  spec.out = out >= 0 ? out : null.get();
  return Spawn(spec, err);
}

}  // namespace

Command::Command(std::string name, std::vector<std::string> args)
    : name(std::move(name)), args(std::move(args)) {}

std::unique_ptr<Command::Running> Command::Start(std::string& err) const {
  pid_t pid = Launch(*this, -1, err);
  if (pid < 0) return nullptr;
  return std::make_unique<ChildProcess>(pid);
}

std::optional<uint64_t> Command::Run(std::string* out, std::string& err) const {
  Fd read_end, write_end;
  if (out && !Pipe(read_end, write_end, err)) return std::nullopt;
  pid_t pid = Launch(*this, write_end.get(), err);
  write_end.Close();
  if (pid < 0) return std::nullopt;
  if (out) {
    out->clear();
    char buf[65536];
    ssize_t n;
    while ((n = read(read_end.get(), buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
      if (n > 0) out->append(buf, n);
    }
  }
  return ExitOf(WaitExit(pid));
}

std::vector<std::string> EnvWith(const std::string& name, const std::string& value) {
  std::vector<std::string> env = CurrentEnviron();
  std::erase_if(env, [&](const std::string& e) {
    return e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == '=';
  });
  env.push_back(name + "=" + value);
  return env;
}

}  // namespace term
