#include "frame_loop.h"

#include <csignal>
#include <thread>

#include "ui/canvas.h"

namespace {

volatile std::sig_atomic_t stopFlag = 0;

void onStopSignal(int) {
  stopFlag = 1;
}

constexpr auto tick = std::chrono::nanoseconds(1'000'000'000 / 30);

}  // namespace

bool stopSignalled() {
  return stopFlag != 0;
}

void watchSignals() {
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
}

void HeadlessPort::waitUntil(Clock::time_point deadline) {
  std::this_thread::sleep_until(deadline);
}

void runTicks(App& app, Port& port) {
  Canvas canvas(1, 1);
  uint64_t shown = 0;
  auto next = Port::Clock::now();
  for (;;) {
    auto [w, h] = app.Layout(LW, LH);
    canvas.resize(w, h);
    if (!app.Update()) return;
    port.endTick();
    app.Draw(canvas);
    canvas.flush();
    if (canvas.paints() != shown) {
      port.present(canvas);
      shown = canvas.paints();
    }
    next += tick;
    auto now = Port::Clock::now();
    if (next < now) next = now;  // late: carry on from now rather than catch up in a burst
    port.waitUntil(next);
  }
}
