// Crash handlers and stack traces on POSIX systems.
#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "core/guard.h"

std::string stackTrace() {
  void* frames[64];
  int n = backtrace(frames, 64);
  char** names = backtrace_symbols(frames, n);
  std::string s;
  for (int i = 0; i < n; i++) {
    s += names ? names[i] : "?";
    if (i + 1 < n) s += "\n";
  }
  free(names);
  return s;
}

namespace {

void onCrash(int sig) {
  // Back to the default so a second fault ends the process at once, and a time
  // limit so a handler caught in a broken heap cannot hang.
  signal(sig, SIG_DFL);
  alarm(30);
  panic(std::string("signal ") + std::to_string(sig) + ": " + strsignal(sig));
}

}  // namespace

void armCrashHandlers() {
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) signal(sig, onCrash);
}
