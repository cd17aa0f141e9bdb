/*
 * Gives tests temporary folders, environment overrides that are undone, and a way to run a program
 * with a time limit. IsolatedHome combines the first two: it makes its folders in a TempDir and
 * points the variables at them through a ScopedEnv. The environment belongs to the whole process,
 * so overrides are visible to all its threads and to programs started by runProgram, whose own
 * settings are applied in the child alone.
 */
#include "test_env.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The tests compare English texts and pictures: a developer's own language
// stays out unless a run asks for one (ctest sets it as well).
const bool english = [] { return setenv("ZEMBLO_LANG", "en", 0) == 0; }();

}  // namespace

TempDir::TempDir() {
  std::string base = fs::temp_directory_path().string() + "/zemblo-test-XXXXXX";
  // mkdtemp replaces the six X's in place, so it needs a writable copy that ends in a NUL.
  std::vector<char> buf(base.begin(), base.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TempDir::~TempDir() {
  // Errors go into ec instead of being thrown, since an exception leaving a destructor would end
  // the test program.
  std::error_code ec;
  // Make everything writable first so read-only fixtures can be removed too.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec))
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  // The iterator visits what is inside the folder but not the folder itself, so that one is made
  // writable here.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TempDir::operator/(const std::string& rel) const { return path_ + "/" + rel; }

std::string TempDir::write(const std::string& rel, const std::string& data, unsigned mode) const {
  std::string p = *this / rel;
  fs::create_directories(fs::path(p).parent_path());
  {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << data;
  }
  // Set after the stream has closed, so a read-only mode such as 0444 does not stop the write, and
  // the umask does not alter the result.
  fs::permissions(p, fs::perms(mode));
  return p;
}

ScopedEnv::~ScopedEnv() {
  for (auto& [name, value] : saved_) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
}

void ScopedEnv::set(const std::string& name, std::optional<std::string> value) {
  // Just the first change of a name saves the old value. Setting A to 1 and then to 2 still
  // restores what A was before the test.
  if (!saved_.count(name)) {
    const char* old = std::getenv(name.c_str());
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  if (value) setenv(name.c_str(), value->c_str(), 1);
  else unsetenv(name.c_str());
}

// In the struct, dir is declared before env, so on destruction the variables are restored first
// and the folder is deleted afterwards.
IsolatedHome::IsolatedHome() {
  home = dir / "home";
  config = dir / "home/.config";
  tmp = dir / "tmp";
  fs::create_directories(config);
  fs::create_directories(tmp);
  env.set("HOME", home);
  env.set("XDG_CONFIG_HOME", config);
  env.set("TMPDIR", tmp);
}

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

RunResult runProgram(const std::vector<std::string>& argv,
                     const std::map<std::string, std::optional<std::string>>& env,
                     int timeoutSec) {
  RunResult r;
  int pipefd[2];
  // Close-on-exec keeps the original pipe descriptors out of the program; the copies dup2 makes on
  // 1 and 2 lack that flag and stay open.
  if (pipe2(pipefd, O_CLOEXEC) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], 1);
    dup2(pipefd[1], 2);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    for (auto& [k, v] : env) {
      if (v) setenv(k.c_str(), v->c_str(), 1);
      else unsetenv(k.c_str());
    }
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached when exec fails; 127 is what shells report for a command not found. _exit skips the
    // exit handlers and buffered output inherited from the test.
    _exit(127);
  }
  // The parent's write end must go, or the read loop below would never see the end of the output.
  close(pipefd[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSec);
  std::atomic<bool> ended{false};
  std::thread killer([&] {
    while (!ended && std::chrono::steady_clock::now() < deadline) {
      siginfo_t si{};
      // WNOWAIT looks at the exit without collecting it, leaving the status for waitpid below.
      if (waitid(P_PID, id_t(pid), &si, WEXITED | WNOHANG | WNOWAIT) == 0 && si.si_pid == pid)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) kill(pid, SIGKILL);
  });
  char buf[4096];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) r.output.append(buf, size_t(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ended = true;
  killer.join();
  // A death by signal becomes 128 plus its number, as in shells: a program killed at the deadline
  // gives 128 + 9 = 137.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}
