/*
 * Keeps a running count of wakes, so one that comes before awaitWake sleeps still ends its wait.
 */
#include "core/wake.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

std::atomic<void (*)()> waker{nullptr};
std::mutex wakeMu;
std::condition_variable wakeCv;
uint64_t wakes = 0;  // under wakeMu

}  // namespace

void wakeLoop() {
  {
    std::lock_guard<std::mutex> l(wakeMu);
    wakes++;
  }
  wakeCv.notify_all();
  // Runs after wakeMu is released, so a slow fn does not hold up awaitWake.
  if (auto fn = waker.load()) fn();
}

void setWaker(void (*fn)()) {
  waker.store(fn);
}

void awaitWake(uint64_t& seen) {
  std::unique_lock<std::mutex> l(wakeMu);
  wakeCv.wait(l, [&seen] { return wakes != seen; });
  seen = wakes;
}
