#include "window/frame_loop.h"

#include <thread>

#include "core/wake.h"
#include "ui/canvas.h"
#include "ui/fallback.h"

namespace {

constexpr auto tick = std::chrono::nanoseconds(1'000'000'000 / 30);

}  // namespace

void Port::bind(Canvas& c, int w, int h) {
  c.resize(w, h);
}

void HeadlessPort::waitUntil(Clock::time_point deadline) {
  std::this_thread::sleep_until(deadline);
}

void HeadlessPort::waitForInput() {
  awaitWake(seen_);
}

void runTicks(App& app, Port& port) {
  Canvas canvas(1, 1);
  auto next = port.now();
  bool first = true;
  for (;;) {
    auto [w, h] = app.Layout(LW, LH);
    port.bind(canvas, w, h);
    if (!app.Update()) return;
    port.endTick();
    uint64_t paints = canvas.paints();
    app.Draw(canvas);
    canvas.flush();
    // Draw may have painted the frame itself (the tour paints each picture whole
    // before it saves it): what was painted in this tick is shown, either way.
    bool painted = canvas.paints() != paints;
    if (painted) port.present(canvas);
    if (first) fallback::start();  // the first frame is shown: the system's faces may load
    first = false;
    // Keep the schedule: a tick that ran long (a picture saved, a folder read) is
    // made up by the next ones; after a long stall (a suspended machine, a debugger)
    // the schedule starts again from now instead of racing through the missed ticks.
    next += tick;
    auto now = port.now();
    if (now - next > 8 * tick) next = now;
    if (!painted && app.still()) {
      port.waitForInput();
      // The ticks slept through still count: App.frame moves on by every whole
      // tick that passed, so an animation that starts now runs at the phase it
      // would have had if the loop had kept ticking. The tick that takes the
      // input runs in the slot it falls in.
      now = port.now();
      if (now > next) {
        auto slept = (now - next) / tick;
        app.frame += slept;
        next += slept * tick;
        continue;
      }
    }
    port.waitUntil(next);
  }
}
