// The completion signal of a started program: raised once by its waiter thread
// with the exit code, never reset; any number of waits on it return once it is up.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace term {

class ExitSignal {
 public:
  void Raise(int64_t code) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      code_ = code;
      done_ = true;
    }
    cv_.notify_all();
  }

  // Blocks until the signal is raised; the exit code.
  int64_t Await() {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait(lock, [this] { return done_; });
    return code_;
  }

  bool Raised() {
    std::lock_guard<std::mutex> lock(mu_);
    return done_;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  int64_t code_ = 0;
};

}  // namespace term
