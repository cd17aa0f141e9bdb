// The handler writes a byte to a pipe (all it may safely do besides raising the
// flag); a small thread reads the pipe and wakes the frame loop.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/wake.h"
#include "window/stop_signal.h"

namespace {

volatile std::sig_atomic_t stopFlag = 0;
int wakeFd = -1;  // the pipe's write end, set before the handlers are installed

void onStopSignal(int) {
  int saved = errno;
  stopFlag = 1;
  char one = 1;
  if (wakeFd >= 0 && write(wakeFd, &one, 1) < 0) {
    // A full pipe already holds a wake.
  }
  errno = saved;
}

void watchPipe(int fd) {
  char buf[64];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) wakeLoop();
    else if (n < 0 && errno == EINTR) continue;
    else return;
  }
}

}  // namespace

bool stopSignalled() {
  return stopFlag != 0;
}

void watchSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
      fcntl(fds[1], F_SETFL, O_NONBLOCK);  // the handler never blocks
      try {
        std::thread(watchPipe, fds[0]).detach();
        wakeFd = fds[1];
      } catch (const std::system_error&) {
        close(fds[0]);  // no thread: the flag alone, seen at the next tick
        close(fds[1]);
      }
    }
    struct sigaction sa = {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // A hang-up that was ignored when the program started (nohup) stays ignored.
    struct sigaction hup = {};
    if (sigaction(SIGHUP, nullptr, &hup) == 0 && hup.sa_handler != SIG_IGN)
      sigaction(SIGHUP, &sa, nullptr);
  });
}
