#include "build/pump.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <system_error>
#include <thread>

namespace {

// One read asks for as much as the console may hold: a pty gives a few
// kilobytes at a time, a pipe more.
constexpr size_t readSize = 64 * 1024;
// The most the sink is given in one call (the screen lines take drawing's lock
// for the work of one call).
constexpr size_t sinkPiece = 64 * 1024;
// How much read output may wait for the sink before the reader waits too (and
// the program with it, as on a slow terminal).
constexpr size_t inboxCap = 1024 * 1024;
// While output flows the sink's thread looks for more this often, unwoken; when
// nothing has come for this long the output has paused.
constexpr std::chrono::milliseconds nap(2);
// A longer unfinished sequence (an operating-system command with no end in
// sight) is not held: it goes out as it is.
constexpr size_t maxHeld = 1024;

// What the reader thread has read and the sink's thread has not taken yet: a
// ring that the reader reads into and the sink's thread cleans from in place,
// so no byte is copied between the two. The reader never waits for the sink's
// work, only for room when the sink is a whole ring behind, and wakes the
// sink's thread only from its sleep after a pause: while output flows, the
// sink's thread takes what has gathered every `nap`, so a flood costs no
// wake-up a read.
class Inbox {
 public:
  Inbox() : ring_(new char[inboxCap]) {}

  // The reader's side: where the next read goes, once there is room. Once the
  // sink's thread has stopped, anywhere: what is read then is dropped.
  std::span<char> space() {
    std::unique_lock<std::mutex> l(mu_);
    room_.wait(l, [this] { return head_ - tail_ < inboxCap || abandoned_; });
    if (abandoned_) return {ring_.get(), readSize};
    size_t at = head_ % inboxCap;
    return {ring_.get() + at, std::min({inboxCap - (head_ - tail_), inboxCap - at, readSize})};
  }
  // n bytes were read into the last space.
  void put(size_t n) {
    std::lock_guard<std::mutex> l(mu_);
    if (abandoned_) return;
    head_ += n;
    if (asleep_) filled_.notify_one();
  }
  void end() {
    std::lock_guard<std::mutex> l(mu_);
    ended_ = true;
    filled_.notify_one();
  }
  // The sink's thread stopped early.
  void abandon() {
    std::lock_guard<std::mutex> l(mu_);
    abandoned_ = true;
    room_.notify_one();
  }

  // The sink's side: the oldest bytes that wait, as far as they run on in the
  // ring, in out; waits for some. When nothing has come for a nap, calls
  // paused and then sleeps until the reader wakes it. False once the reader
  // has ended and everything is taken. The bytes stay in place until release.
  bool take(std::string_view& out, const std::function<void()>& paused) {
    std::unique_lock<std::mutex> l(mu_);
    auto some = [this] { return head_ != tail_ || ended_; };
    if (!filled_.wait_for(l, nap, some)) {
      l.unlock();
      if (paused) paused();
      l.lock();
      asleep_ = true;
      filled_.wait(l, some);
      asleep_ = false;
    }
    if (head_ == tail_) return false;
    size_t at = tail_ % inboxCap;
    out = {ring_.get() + at, std::min(head_ - tail_, inboxCap - at)};
    return true;
  }
  // The first n bytes taken are done with: the reader may read over them.
  void release(size_t n) {
    std::lock_guard<std::mutex> l(mu_);
    tail_ += n;
    room_.notify_one();
  }

 private:
  std::mutex mu_;
  std::condition_variable filled_, room_;
  std::unique_ptr<char[]> ring_;
  size_t head_ = 0, tail_ = 0;  // bytes read and bytes released, ever
  bool ended_ = false, asleep_ = false, abandoned_ = false;
};

}  // namespace

size_t heldTail(std::string_view s) {
  return term::UnfinishedTail(s, maxHeld);
}

const std::string& OutputCleaner::add(std::string_view piece) {
  std::string_view s = piece;
  if (!carry_.empty()) {
    carry_ += piece;
    s = carry_;
  }
  size_t keep = heldTail(s);
  term::Clean(s.substr(0, s.size() - keep), clean_);
  if (s.data() == carry_.data())
    carry_.erase(0, carry_.size() - keep);
  else
    carry_.assign(s.substr(s.size() - keep));
  return clean_;
}

std::string OutputCleaner::end() {
  std::string clean = term::Clean(carry_);
  carry_.clear();
  return clean;
}

void pumpOutput(term::Proc& p, const std::function<void(std::string_view)>& sink,
                const std::function<void()>& paused) {
  OutputCleaner cleaner;
  auto give = [&sink](const std::string& clean) {
    if (!clean.empty()) sink(clean);
  };
  Inbox in;
  std::thread reader;
  try {
    reader = std::thread([&p, &in] {
      for (;;) {
        std::span<char> to = in.space();
        long n = p.Read(to.data(), to.size());
        if (n <= 0) break;
        in.put(size_t(n));
      }
      in.end();
    });
  } catch (const std::system_error&) {
    // No thread to spare: read and hand on in turn.
    std::string buf(readSize, '\0');
    for (long n; (n = p.Read(buf.data(), buf.size())) > 0;) {
      give(cleaner.add(std::string_view(buf.data(), size_t(n))));
      if (paused) paused();
    }
  }
  if (reader.joinable()) {
    try {
      for (std::string_view got; in.take(got, paused);)
        for (size_t i = 0; i < got.size(); i += sinkPiece) {
          give(cleaner.add(got.substr(i, sinkPiece)));
          in.release(std::min(sinkPiece, got.size() - i));
        }
    } catch (...) {
      in.abandon();
      reader.join();
      throw;
    }
    reader.join();
  }
  give(cleaner.end());
}
