// Benchmarks of the pseudo-console runner: Clean's throughput on setup-like
// output, reading a program's output through the pty against a bare pty
// reader, Kill of a 30-process tree, and the reader's memory while 1 GB flows.
//
// The program is also its own test subject: "--print N" writes N bytes of
// setup-like output, "--flow N" reads such a program through term and prints
// its own peak resident memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "term.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// About 4 KB of what a setup prints: compiler lines, colours, a progress meter
// redrawn with carriage returns, console repaints, a title and cursor moves.
std::string SetupOutput() {
  std::string s;
  for (int i = 0; i < 12; ++i) {
    s += "[ " + std::to_string(10 + i) +
         "%] Building CXX object src/CMakeFiles/game.dir/render/"
         "sprite_batch_" +
         std::to_string(i) + ".cpp.o\n";
  }
  s += "\x1b[32m[ 23%]\x1b[0m \x1b[1mLinking CXX static library libengine.a\x1b[0m\n";
  for (int p = 0; p <= 100; p += 10) {
    s += "\rReceiving objects:  " + std::to_string(p) + "% (" + std::to_string(p * 100) +
         "/10000), 12.30 MiB | 5.10 MiB/s";
  }
  s += "\x1b[K\n";
  s += "\x1b]0;setup.sh\x07\x1b[?25l\x1b[12;1H[3/7] Downloading assets\x1b[K\x1b[?25h\n";
  s += "warning:\x1b[3Cunused variable 'frame' [-Wunused-variable]\n";
  s += "\x1b[31merror\x1b[0m: none, this is a sample\r\n";
  return s;
}

std::string SelfPath() {
  return fs::read_symlink("/proc/self/exe").string();
}

// --print N: N bytes of setup-like output on standard output.
int Print(long long n) {
  std::string unit = SetupOutput();
  std::string block;
  while (block.size() < 65536) block += unit;
  while (n > 0) {
    size_t len = static_cast<size_t>(std::min<long long>(n, block.size()));
    ssize_t put = write(1, block.data(), len);
    if (put <= 0) return 1;
    n -= put;
  }
  return 0;
}

// Reads p to its end in 4096-byte chunks; the byte count.
long long Drain(term::Proc& p, bool clean) {
  char buf[4096];
  long long total = 0;
  long n;
  while ((n = p.Read(buf, sizeof buf)) > 0) {
    total += n;
    if (clean) benchmark::DoNotOptimize(term::Clean(std::string_view(buf, n)));
  }
  return total;
}

// Peak resident memory of this process, in kB.
long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// --flow N: N bytes through Start, Read and Clean, as the build run reads them.
int Flow(long long n) {
  std::string err;
  auto p = term::Start("", SelfPath(), {"--print", std::to_string(n)}, err);
  if (!p) return 1;
  Drain(*p, true);
  p->Wait();
  std::printf("%ld\n", PeakKb());
  return 0;
}

void BM_Clean(benchmark::State& state) {
  std::string text;
  while (text.size() < (4 << 20)) text += SetupOutput();
  for (auto _ : state) {
    for (size_t at = 0; at < text.size(); at += 4096) {
      benchmark::DoNotOptimize(term::Clean(std::string_view(text).substr(at, 4096)));
    }
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Clean)->Unit(benchmark::kMillisecond);

void BM_CleanPlainText(benchmark::State& state) {
  std::string line = "[ 42%] Building CXX object src/CMakeFiles/game.dir/render/sprite.cpp.o\n";
  std::string text;
  while (text.size() < 4096) text += line;
  text.resize(4096);
  for (auto _ : state) benchmark::DoNotOptimize(term::Clean(text));
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_CleanPlainText);

constexpr long long kPtyBytes = 100'000'000;

void BM_PtyRead(benchmark::State& state) {
  for (auto _ : state) {
    std::string err;
    auto p = term::Start("", SelfPath(), {"--print", std::to_string(kPtyBytes)}, err);
    if (!p) {
      state.SkipWithError(err.c_str());
      return;
    }
    benchmark::DoNotOptimize(Drain(*p, false));
    p->Wait();
  }
  state.SetBytesProcessed(state.iterations() * kPtyBytes);
}
BENCHMARK(BM_PtyRead)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The same program in a bare pty (same defaults), its master read directly.
void BM_PtyBareReader(benchmark::State& state) {
  std::string self = SelfPath(), count = std::to_string(kPtyBytes);
  for (auto _ : state) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    grantpt(master);
    unlockpt(master);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    pid_t pid = fork();
    if (pid == 0) {
      setsid();
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      execl(self.c_str(), self.c_str(), "--print", count.c_str(), nullptr);
      _exit(127);
    }
    close(slave);
    char buf[4096];
    long long total = 0;
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0) total += n;
    benchmark::DoNotOptimize(total);
    waitpid(pid, nullptr, 0);
    close(master);
  }
  state.SetBytesProcessed(state.iterations() * kPtyBytes);
}
BENCHMARK(BM_PtyBareReader)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// A tree of 30: the program, 5 children (one in a session of its own, one
// orphaned by a double fork) and 24 grandchildren.
const char kTree[] = R"(d=$1
setsid sh -c 'for j in 1 2 3 4 5; do sleep 1000 & done; echo > "$0/b1"; wait' "$d" &
sh -c '(sh -c "for j in 1 2 3 4 5; do sleep 1000 & done; echo > \"\$0/b2\"; wait" "$0" &)' "$d"
sh -c 'for j in 1 2 3 4 5; do sleep 1000 & done; echo > "$0/b3"; wait' "$d" &
sh -c 'for j in 1 2 3 4 5; do sleep 1000 & done; echo > "$0/b4"; wait' "$d" &
sh -c 'for j in 1 2 3 4; do sleep 1000 & done; echo > "$0/b5"; wait' "$d" &
wait
)";

void BM_KillTree(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("term-bench-" + std::to_string(getpid()));
  for (auto _ : state) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "tree.sh") << kTree;
    std::string err;
    auto p = term::Start(dir.string(), "sh", {"tree.sh", dir.string()}, err);
    if (!p) {
      state.SkipWithError(err.c_str());
      break;
    }
    for (int i = 1; i <= 5; ++i) {
      while (!fs::exists(dir / ("b" + std::to_string(i)))) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    auto start = Clock::now();
    term::Kill(p->Pid);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    Drain(*p, false);
    p->Wait();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_KillTree)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// Peak resident memory of a reader through which 1 GB flows (a process of its own).
void BM_FlowMemory(benchmark::State& state) {
  constexpr long long kBytes = 1'000'000'000;
  long peak = 0;
  for (auto _ : state) {
    std::string out, err;
    term::Command flow(SelfPath(), {"--flow", std::to_string(kBytes)});
    if (flow.Run(&out, err) != 0) {
      state.SkipWithError(("flow failed: " + err).c_str());
      return;
    }
    peak = std::atol(out.c_str());
  }
  state.counters["peak_rss_MB"] = peak / 1024.0;
  state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_FlowMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--print") return Print(std::atoll(argv[2]));
  if (argc == 3 && std::string(argv[1]) == "--flow") return Flow(std::atoll(argv[2]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
