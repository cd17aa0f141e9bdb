// The C runtime calls a SIGINT handler on a thread of its own (the console's
// control handler), not inside interrupted code, so it may wake the loop itself.
#include <csignal>

#include "core/wake.h"
#include "window/stop_signal.h"

namespace {

volatile std::sig_atomic_t stopFlag = 0;

void onStopSignal(int sig) {
  stopFlag = 1;
  wakeLoop();
  std::signal(sig, onStopSignal);  // the runtime resets the handler before each call
}

}  // namespace

bool stopSignalled() {
  return stopFlag != 0;
}

void watchSignals() {
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
}
