// Ending a whole process tree on POSIX systems.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace term {

// The environment variable that marks every process of a started program's
// tree. Its value is a ':'-separated list of marks, so that trees started
// inside other trees keep the outer marks too.
inline constexpr char kTreeVar[] = "ZEMBLO_TERM_TREE";

// The tree to end: the root and its descendants by parent links, the processes
// carrying `mark` in their environment (those that left the session or whose
// parent already exited) and their descendants.
struct Tree {
  pid_t root = 0;
  bool rootAlive = true;  // false once the root has been reaped: its pid may be reused
  std::string mark;       // empty: no mark, parent links only
  // When set, the root is our child that another thread reaps: this blocks until
  // it has, or until the deadline. Otherwise a dead root only has to stop running.
  std::function<void(std::chrono::steady_clock::time_point deadline)> awaitRoot;
};

// Stops every process of the tree (SIGSTOP, until none is left running to fork
// again), kills them all (SIGKILL) and returns once they are gone: those that
// became our children are reaped (the caller is made a child subreaper for the
// time being, so orphans come to it), the others are watched in /proc until
// they have died. Gives up waiting after ten seconds (a process stuck in the
// kernel), the wait for the root's reaping included. Calls from several threads
// run one after another.
void KillTree(const Tree& tree);

}  // namespace term
