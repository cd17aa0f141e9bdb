// The completion signal of a started program: raised once by its waiter thread
// with the exit code, never reset; any number of waits on it return once it is up.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace term {

class ExitSignal {
 public:
  void Raise(uint64_t code) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      code_ = code;
      done_ = true;
    }
    cv_.notify_all();
  }

  // Blocks until the signal is raised; the exit code.
  uint64_t Await() {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [this] { return done_; });
    return code_;
  }

  // Blocks until the signal is raised or the deadline has passed; whether it is up.
  template <class Clock, class Duration>
  bool AwaitUntil(std::chrono::time_point<Clock, Duration> deadline) {
    std::unique_lock<std::mutex> lock(mu_);
    return cv_.wait_until(lock, deadline, [this] { return done_; });
  }

  bool Raised() {
    std::lock_guard<std::mutex> lock(mu_);
    return done_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  uint64_t code_ = 0;
};

}  // namespace term
