// Started programs by process id, so that Kill, which gets only a pid, can find
// what Start knew about that program. An entry lives as long as its program's
// state is held elsewhere (by the Proc or its waiter thread).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace term {

template <class T>
class Registry {
 public:
  void Add(int64_t pid, const std::shared_ptr<T>& state) {
    std::lock_guard<std::mutex> lock(mu_);
    std::erase_if(entries_, [](const auto& e) { return e.second.expired(); });
    entries_[pid] = state;
  }

  // The state of the program started with pid, or null.
  std::shared_ptr<T> Find(int64_t pid) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = entries_.find(pid);
    return it == entries_.end() ? nullptr : it->second.lock();
  }

 private:
  std::mutex mu_;
  std::map<int64_t, std::weak_ptr<T>> entries_;
};

}  // namespace term
