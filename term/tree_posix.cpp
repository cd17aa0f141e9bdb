#include "tree_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>
#include <vector>

#include "spawn_posix.h"

namespace term {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPoll = std::chrono::microseconds(500);
constexpr auto kGiveUp = std::chrono::seconds(10);

// One line of the process table.
struct Entry {
  pid_t pid = 0;
  pid_t ppid = 0;
  char state = '?';  // R, S, D, T, t, Z, X...
};

// The whole file, or false when it cannot be read (the process is gone, or not ours).
bool ReadFile(const std::string& path, std::string& out) {
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  out.clear();
  char buf[4096];
  ssize_t n;
  while ((n = read(fd.get(), buf, sizeof buf)) > 0) out.append(buf, n);
  return n == 0;
}

// The process's line in /proc/PID/stat: "pid (name) state ppid ...", where the
// name may itself hold spaces and parentheses.
bool ReadEntry(pid_t pid, Entry& e) {
  std::string stat;
  if (!ReadFile("/proc/" + std::to_string(pid) + "/stat", stat)) return false;
  size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 4 > stat.size()) return false;
  e.pid = pid;
  e.state = stat[close + 2];
  e.ppid = static_cast<pid_t>(std::strtol(stat.c_str() + close + 4, nullptr, 10));
  return true;
}

// Every process in /proc; false when there is no /proc.
bool ListAll(std::vector<Entry>& out) {
  DIR* d = opendir("/proc");
  if (!d) return false;
  out.clear();
  while (dirent* de = readdir(d)) {
    char* end;
    long pid = std::strtol(de->d_name, &end, 10);
    Entry e;
    if (*end == '\0' && pid > 0 && ReadEntry(static_cast<pid_t>(pid), e)) out.push_back(e);
  }
  closedir(d);
  return true;
}

// Whether the environment the process started with carries mark in kTreeVar.
bool HasMark(pid_t pid, const std::string& mark) {
  std::string env;
  if (!ReadFile("/proc/" + std::to_string(pid) + "/environ", env)) return false;
  const std::string var = std::string(kTreeVar) + "=";
  std::string_view rest = env;
  while (!rest.empty()) {
    std::string_view entry = rest.substr(0, rest.find('\0'));
    rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
    if (!entry.starts_with(var)) continue;
    std::string_view marks = entry.substr(var.size());
    while (true) {
      size_t colon = marks.find(':');
      if (marks.substr(0, colon) == mark) return true;
      if (colon == std::string_view::npos) break;
      marks.remove_prefix(colon + 1);
    }
  }
  return false;
}

bool Dead(char state) {
  return state == 'Z' || state == 'X';
}

// The tree's processes in the table: the seeds (the root, the marked processes
// and the members found before) and everything below them, the dead included
// (a dead child of a member comes to us when the member goes, to be reaped).
std::set<pid_t> FindTree(const std::vector<Entry>& table, const Tree& t,
                         const std::set<pid_t>& members) {
  const pid_t self = getpid();
  std::multimap<pid_t, pid_t> children;
  std::vector<pid_t> todo;
  for (const Entry& e : table) {
    if (e.pid == self) continue;
    children.emplace(e.ppid, e.pid);
    bool seed = members.count(e.pid) || (t.rootAlive && e.pid == t.root) ||
                (!t.mark.empty() && !Dead(e.state) && HasMark(e.pid, t.mark));
    if (seed) todo.push_back(e.pid);
  }
  std::set<pid_t> found;
  while (!todo.empty()) {
    pid_t p = todo.back();
    todo.pop_back();
    if (!found.insert(p).second) continue;
    auto [lo, hi] = children.equal_range(p);
    for (auto it = lo; it != hi; ++it) todo.push_back(it->second);
  }
  return found;
}

// Waits until each of pids is stopped or dead, so that none can fork any more.
void AwaitStopped(const std::vector<pid_t>& pids) {
  auto deadline = Clock::now() + std::chrono::seconds(1);
  for (pid_t p : pids) {
    Entry e;
    while (ReadEntry(p, e) && e.state != 'T' && e.state != 't' && !Dead(e.state) &&
           Clock::now() < deadline) {
      std::this_thread::sleep_for(kPoll);
    }
  }
}

// Adds the tree's processes that are not members yet to members; those, or
// nothing when there is no process table to read.
std::vector<pid_t> Grow(const Tree& t, std::set<pid_t>& members) {
  std::vector<Entry> table;
  std::vector<pid_t> fresh;
  if (!ListAll(table)) return fresh;
  for (pid_t p : FindTree(table, t, members)) {
    if (members.insert(p).second) fresh.push_back(p);
  }
  return fresh;
}

// Stops the tree, round after round, until a round finds no new process: then
// every member is stopped and nothing is left to start another. Returns the members.
std::set<pid_t> StopTree(const Tree& t) {
  std::set<pid_t> members;
  for (int round = 0; round < 1000; ++round) {
    std::vector<pid_t> fresh = Grow(t, members);
    if (fresh.empty()) break;
    for (pid_t p : fresh) kill(p, SIGSTOP);
    AwaitStopped(fresh);
  }
  return members;
}

// Kills the members, then whatever they still started: a stopped member is
// continued by the system when a death orphans its process group, and may fork
// once more before its own kill arrives.
void KillMembers(const Tree& t, std::set<pid_t>& members) {
  std::vector<pid_t> fresh(members.begin(), members.end());
  for (int round = 0; round < 1000 && !fresh.empty(); ++round) {
    for (pid_t p : fresh) kill(p, SIGKILL);
    fresh = Grow(t, members);
  }
}

// Whether member p is gone: vanished, reaped here when it became our child,
// or dead under a parent outside the tree (which reaps it, or not, on its own).
bool Gone(pid_t p, const Tree& t, const std::set<pid_t>& members) {
  Entry e;
  if (!ReadEntry(p, e)) return true;
  if (!Dead(e.state)) return false;
  if (p == t.root) return true;  // its own waiter reaps it
  if (e.ppid == getpid()) {
    pid_t r = waitpid(p, nullptr, WNOHANG);
    return r == p || (r < 0 && errno == ECHILD);
  }
  // A dead child of a dying member: it comes to us when its parent has gone.
  return !members.count(e.ppid);
}

// Makes this process a child subreaper for its lifetime, so that the tree's
// orphans come to it and can be reaped here rather than left as zombies.
class Subreaper {
 public:
  Subreaper() {
#ifdef __linux__
    prctl(PR_GET_CHILD_SUBREAPER, &was_);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
  }
  ~Subreaper() {
#ifdef __linux__
    prctl(PR_SET_CHILD_SUBREAPER, was_);
#endif
  }

 private:
  int was_ = 0;
};

std::mutex killing;

}  // namespace

void KillTree(const Tree& t) {
  std::lock_guard<std::mutex> lock(killing);
  Subreaper subreaper;
  std::set<pid_t> members = StopTree(t);
  if (t.rootAlive) {
    if (members.empty()) kill(-t.root, SIGKILL);  // no process table: at least its group
    members.insert(t.root);
  }
  KillMembers(t, members);
  auto deadline = Clock::now() + kGiveUp;
  std::set<pid_t> left = members;
  while (!left.empty() && Clock::now() < deadline) {
    std::erase_if(left, [&](pid_t p) { return Gone(p, t, members); });
    if (!left.empty()) std::this_thread::sleep_for(kPoll);
  }
  if (t.awaitRoot) t.awaitRoot(deadline);
}

}  // namespace term
