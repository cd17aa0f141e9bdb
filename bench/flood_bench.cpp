// The frame loop while a setup floods its output: a real build (the project
// folder already a checkout, so nothing is downloaded) whose setup prints N MB
// of setup-like output through the pty, next to a frame loop of 30 ticks per
// second that runs Update, takes the lock and draws the progress screen with
// its log panel, as Draw does. Prints the lock waits and the tick rate.
//
//   flood_bench [MB [RUNS]]     (default 50 MB, 5 builds one after the other)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/app.h"
#include "core/embedded.h"
#include "core/paths.h"
#include "sample_output.h"
#include "ui/canvas.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p / 100 * double(v.size())))];
}

// A project folder that fetch leaves alone, with a setup that prints `mb`
// megabytes of sample output and then leaves a launcher.
void prepare(App& a, const std::string& dir, int mb) {
  a.m.Title = "Flood";
  a.m.Repo = "bench/flood-zemblo";
  a.m.Game.Files = {"game.dat"};
  a.m.Setup["default"] = {"sh", "setup.sh"};
  a.m.Play = "* (zemblo).*";
  a.st.Root = paths::join(dir, "root");
  a.st.Game = paths::join(dir, "game");
  paths::mkdirAll(a.st.Game);
  paths::writeFile(paths::join(a.st.Game, "game.dat"), "", 0644);
  std::string repo = a.repoDir();
  paths::mkdirAll(paths::join(repo, ".git"));
  paths::writeFile(paths::join(repo, "sample.txt"), sampleOutput(1 << 20, false), 0644);
  paths::writeFile(paths::join(repo, "setup.sh"),
                   "i=0\nwhile [ $i -lt " + std::to_string(mb) +
                       " ]; do cat sample.txt; i=$((i + 1)); done\ntouch 'Flood (zemblo).sh'\n",
                   0755);
}

}  // namespace

int main(int argc, char** argv) {
  int mb = argc > 1 ? std::atoi(argv[1]) : 50;
  int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::string dir = (fs::temp_directory_path() / "zemblo-flood-bench").string();
  fs::remove_all(dir);
  setenv("XDG_CONFIG_HOME", paths::join(dir, "config").c_str(), 1);  // the launcher log
  setenv("ZEMBLO_LAUNCHER", "1", 1);

  App a;
  for (int i = 0; i < 3; i++) a.srcs[size_t(i)] = makeFaceSource(embedded::font(i)).value;
  prepare(a, dir, mb);
  Canvas canvas(LW, LH);

  std::vector<double> waits, work;
  int late = 0, built = 0;
  auto tick = std::chrono::nanoseconds(1'000'000'000 / 30);
  auto began = Clock::now();
  auto next = began;
  a.build();
  a.details = true;  // the log panel: the busiest frame
  for (int run = 0;;) {
    auto t0 = Clock::now();
    a.Update();
    if (a.scr != scWork) {
      built += a.scr == scDone;
      if (++run == runs) break;
      a.build();
      a.details = true;
      continue;
    }
    a.nextHits.clear();
    canvas.begin();
    canvas.fill(bg);
    auto l0 = Clock::now();
    {
      std::lock_guard<std::mutex> l(a.mu);
      waits.push_back(ms(Clock::now() - l0));
      a.drawWork(canvas);
    }
    canvas.flush();
    work.push_back(ms(Clock::now() - t0));
    next += tick;
    auto now = Clock::now();
    if (next < now) {
      late++;
      next = now;
    }
    std::this_thread::sleep_until(next);
  }
  double secs = std::chrono::duration<double>(Clock::now() - began).count();

  std::printf("flood: %d builds of %d MB through the pty in %.2f s (%.1f MB/s), %d done\n", runs,
              mb, secs, runs * mb / secs, built);
  std::printf("ticks: %zu in %.2f s = %.1f per second, %d late\n", waits.size(), secs,
              double(waits.size()) / secs, late);
  std::printf("lock wait ms: p50 %.4f  p99 %.4f  max %.4f\n", percentile(waits, 50),
              percentile(waits, 99), percentile(waits, 100));
  std::printf("tick work ms (Update + draw + paint): p50 %.2f  p99 %.2f  max %.2f\n",
              percentile(work, 50), percentile(work, 99), percentile(work, 100));
  fs::remove_all(dir);
  return built == runs ? 0 : 1;
}
