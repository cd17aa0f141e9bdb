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
    // Keep the schedule: a tick that ran long (a picture saved, a folder read) is
    // made up by the next ones; after a long stall (a suspended machine, a debugger)
    // the schedule starts again from now instead of racing through the missed ticks.
    next += tick;
    auto now = Port::Clock::now();
    if (now - next > 8 * tick) next = now;
    port.waitUntil(next);
  }
}
