// Background tasks owned by the application record: each runs on a thread of
// its own; the owner waits for all of them when it goes away, so no task ever
// outlives the record it works on.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class Tasks {
 public:
  // ended, when given, is called on a task's thread each time a task has ended
  // (the application wakes its frame loop with it, so what a task changed is drawn).
  explicit Tasks(void (*ended)() = nullptr) : ended_(ended) {}
  Tasks(const Tasks&) = delete;
  Tasks& operator=(const Tasks&) = delete;
  ~Tasks() { joinAll(); }

  // Starts fn on a new thread.
  void run(std::function<void()> fn) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread t([fn = std::move(fn), done, ended = ended_] {
      fn();
      done->store(true);
      if (ended) ended();
    });
    std::lock_guard<std::mutex> l(mu_);
    reap();
    threads_.push_back(Entry{std::move(t), done});
  }

  // Whether every task started so far has ended.
  bool idle() {
    std::lock_guard<std::mutex> l(mu_);
    for (const Entry& e : threads_)
      if (!e.done->load()) return false;
    return true;
  }

  // Waits for every task started so far, and for those they start meanwhile.
  void joinAll() {
    for (;;) {
      std::thread t;
      {
        std::lock_guard<std::mutex> l(mu_);
        if (threads_.empty()) return;
        t = std::move(threads_.front().t);
        threads_.pop_front();
      }
      if (t.joinable()) t.join();
    }
  }

 private:
  struct Entry {
    std::thread t;
    std::shared_ptr<std::atomic<bool>> done;
  };
  // Joins threads that have finished; called with mu_ held.
  void reap() {
    for (auto it = threads_.begin(); it != threads_.end();) {
      if (it->done->load()) {
        it->t.join();
        it = threads_.erase(it);
      } else {
        ++it;
      }
    }
  }
  void (*ended_)();
  std::mutex mu_;
  std::list<Entry> threads_;
};
