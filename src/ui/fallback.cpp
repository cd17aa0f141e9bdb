#include "ui/fallback.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "core/graphemes.h"
#include "core/wake.h"
#include "ui/canvas.h"

namespace fallback {

namespace {

// A wish as a small number: emoji, or bold and mono.
int styleOf(FontWish w) {
  return w.emoji ? 4 : (w.bold ? 1 : 0) + (w.mono ? 2 : 0);
}

FontWish wishOf(int style) {
  return FontWish{(style & 1) != 0, (style & 2) != 0, style == 4};
}

struct Loaded {
  FontFile file;
  std::shared_ptr<FaceSource> src;
};

// Everything below is guarded by mu, but for the generation, which is read
// without it at every text.
struct State {
  std::mutex mu;
  std::condition_variable work, idle;
  std::deque<std::pair<char32_t, int>> queue;  // characters to look for, with their style
  bool busy = false;                           // the task is looking for one
  bool allowed = false;                        // start() or waitIdle() was called
  bool started = false;
  bool held = false;                                  // hold()
  std::unordered_set<uint64_t> asked;                 // every character and style ever queued
  std::vector<Loaded> loaded;                         // every face loaded, once
  std::vector<std::shared_ptr<FaceSource>> order[5];  // per style, in the order they came
  std::atomic<uint64_t> generation{0};
};

// Never destroyed: the task may still be looking when the program ends.
State& state() {
  static State* s = new State;
  return *s;
}

bool anyHas(const std::vector<std::shared_ptr<FaceSource>>& faces, char32_t c) {
  for (const auto& f : faces)
    if (f->has(c)) return true;
  return false;
}

// The loaded face of a file, loading it when new; null when it cannot be read.
std::shared_ptr<FaceSource> load(State& st, const FontFile& file) {
  {
    std::lock_guard<std::mutex> l(st.mu);
    for (const Loaded& f : st.loaded)
      if (f.file == file) return f.src;
  }
  auto r = makeFileFaceSource(file.path, file.index);
  if (r.err) return nullptr;
  std::lock_guard<std::mutex> l(st.mu);
  st.loaded.push_back(Loaded{file, r.value});
  return r.value;
}

void task();

// Starts the task once it is allowed and has work; called with mu held.
void startTask(State& st) {
  if (st.started || !st.allowed || st.queue.empty()) return;
  st.started = true;
  std::thread(task).detach();
}

void task() {
  State& st = state();
  std::unique_lock<std::mutex> l(st.mu);
  for (;;) {
    st.work.wait(l, [&] { return !st.queue.empty() && !st.held; });
    auto [c, style] = st.queue.front();
    st.queue.pop_front();
    st.busy = true;
    bool done = anyHas(st.order[style], c);  // a face that came meanwhile has it
    l.unlock();
    std::shared_ptr<FaceSource> got;
    if (!done) {
      for (const FontFile& file : systemFontsFor(c, wishOf(style))) {
        std::shared_ptr<FaceSource> src = load(st, file);
        if (src && src->has(c)) {
          got = src;
          break;
        }
      }
    }
    l.lock();
    bool arrived = false;
    if (got && !anyHas(st.order[style], c)) {
      bool known = false;
      for (const auto& f : st.order[style]) known = known || f == got;
      if (!known) st.order[style].push_back(got);
      st.generation++;
      arrived = true;
    }
    st.busy = false;
    if (st.queue.empty()) st.idle.notify_all();
    if (arrived) {
      l.unlock();
      wakeLoop();
      l.lock();
    }
  }
}

}  // namespace

std::shared_ptr<FaceSource> faceFor(std::u32string_view cluster, FontWish wish) {
  State& st = state();
  const int style = styleOf(wish);
  std::lock_guard<std::mutex> l(st.mu);
  for (const auto& f : st.order[style])
    if (f->hasAll(cluster)) return f;
  for (char32_t c : cluster) {
    // ASCII is in every embedded face: asking for it would only load the
    // system's copy of a face the program carries.
    if (c < 0x80 || text::ignorable(c) || anyHas(st.order[style], c)) continue;
    if (!st.asked.insert(uint64_t(c) << 8 | uint64_t(style)).second) continue;
    st.queue.emplace_back(c, style);
    st.work.notify_one();
  }
  startTask(st);
  return nullptr;
}

void start() {
  State& st = state();
  std::lock_guard<std::mutex> l(st.mu);
  st.allowed = true;
  startTask(st);
}

uint64_t generation() {
  return state().generation.load(std::memory_order_acquire);
}

bool pending() {
  State& st = state();
  std::lock_guard<std::mutex> l(st.mu);
  return !st.queue.empty() || st.busy;
}

void waitIdle() {
  State& st = state();
  std::unique_lock<std::mutex> l(st.mu);
  st.allowed = true;
  startTask(st);
  st.idle.wait(l, [&] { return st.queue.empty() && !st.busy; });
}

void hold(bool on) {
  State& st = state();
  std::lock_guard<std::mutex> l(st.mu);
  st.held = on;
  st.work.notify_all();
}

}  // namespace fallback
