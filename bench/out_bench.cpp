// Throughput of the build task's output path on realistic setup output, as it
// comes out of a pty in 4096-byte reads: the reader thread, escape cleaning
// with the carry-over of cut sequences (pumpOutput), then the build log (in
// 64 KiB writes) and the screen lines.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/app.h"
#include "build/build_log.h"
#include "build/pump.h"
#include "sample_output.h"

namespace {

// A program whose whole output is already known, read in pieces.
class Replay : public term::Proc {
 public:
  explicit Replay(const std::string& s) : s_(s) {}
  long Read(char* buf, size_t n, std::string*) override {
    size_t k = s_.copy(buf, n, at_);
    at_ += k;
    return long(k);
  }
  long Write(const char*, size_t n) override { return long(n); }
  uint64_t Wait() override { return 0; }

 private:
  const std::string& s_;
  size_t at_ = 0;
};

const std::string& sample() {
  static const std::string s = sampleOutput(8 << 20, true);
  return s;
}

void run(benchmark::State& state, bool withLog) {
  std::string path = (std::filesystem::temp_directory_path() / "zemblo-out-bench.log").string();
  App a;
  for (auto _ : state) {
    LogFile log;
    if (withLog) log = std::move(createBuildLog(path).value);
    a.lines = {""};
    Replay r(sample());
    a.takeOutput(r, log.get());
    a.endOut();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample().size()));
  std::filesystem::remove(path);
}

void BM_CleanAndOut(benchmark::State& state) {
  run(state, false);
}
void BM_CleanAndOutWithLog(benchmark::State& state) {
  run(state, true);
}

// Clean alone on the same pieces, for comparison.
void BM_CleanOnly(benchmark::State& state) {
  for (auto _ : state) {
    size_t total = 0;
    for (size_t i = 0; i < sample().size(); i += 4096)
      total += term::Clean(std::string_view(sample()).substr(i, 4096)).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sample().size()));
}

}  // namespace

BENCHMARK(BM_CleanOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanAndOut)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanAndOutWithLog)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
