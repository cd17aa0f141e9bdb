// Unpacking speed and memory: unzip() against Info-ZIP's `unzip -q` on the same
// archive of about 5000 files and 200 MB (mostly text-like source, some binary
// data), measured side by side, alternating, in one run. Each side runs in a
// process of its own (this program again, with --unpack), so its time and its
// peak resident memory are its own. Prints both, the ratio of the medians, and
// how many workers unzip() used. Run it under `taskset -c 0,1` for two cores:
// both sides get the same processors.
//
//   unzip_bench [files] [megabytes] [rounds]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_data.h"
#include "core/processors.h"
#include "net/fetch.h"
#include "net/unzip_files.h"
#include "test_env.h"
#include "zip_builder.h"

namespace {

struct Run {
  double seconds = 0;
  long peakKiB = 0;
};

// Removes a folder and flushes written data, so one run's write-back does not
// land in the next run's time.
void reset(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  ::sync();
}

// Runs the program with its arguments; its wall time and peak resident memory.
Run timed(const std::vector<std::string>& args, const char* what) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage use;
  std::memset(&use, 0, sizeof use);
  wait4(pid, &status, 0, &use);
  Run r{std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
        use.ru_maxrss};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", what);
    std::exit(1);
  }
  return r;
}

Run ours(const std::string& self, const std::string& zip, const std::string& dest) {
  return timed({self, "--unpack", zip, dest}, "unzip()");
}

Run infoZip(const std::string& zip, const std::string& dest) {
  return timed({"unzip", "-q", "-o", zip, "-d", dest},
               "Info-ZIP unzip (is the unzip package installed?)");
}

double medianTime(const std::vector<Run>& runs) {
  std::vector<double> t;
  for (const Run& r : runs) t.push_back(r.seconds);
  return median(t);
}

long peak(const std::vector<Run>& runs) {
  long m = 0;
  for (const Run& r : runs) m = std::max(m, r.peakKiB);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--unpack") {
    Error e = unzip(argv[2], argv[3]);
    if (e) std::fprintf(stderr, "unzip: %s\n", e.text().c_str());
    return e ? 1 : 0;
  }
  size_t files = argc > 1 ? std::stoul(argv[1]) : 5000;
  uint64_t megabytes = argc > 2 ? std::stoull(argv[2]) : 200;
  int rounds = argc > 3 ? std::stoi(argv[3]) : 5;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

  TempDir dir;
  std::string zip = dir / "source.zip";
  std::vector<GeneratedFile> list = sourceTree("project-abc", files, megabytes << 20);
  BenchData data;
  if (Error e = writeGeneratedZip(zip, list, data.filler(list), false)) {
    std::fprintf(stderr, "building the archive: %s\n", e.text().c_str());
    return 1;
  }
  std::printf("archive: %zu files, %.0f MB unpacked, %.0f MB packed\n", list.size(),
              double(totalSize(list)) / (1 << 20),
              double(std::filesystem::file_size(zip)) / (1 << 20));
  std::printf("processors usable: %u, unzip() workers: %u\n", usableProcessors(), unpackWorkers());

  // One untimed run each warms the page cache and the file system.
  ours(self, zip, dir / "ours");
  reset(dir / "ours");
  infoZip(zip, dir / "infozip");
  reset(dir / "infozip");

  std::vector<Run> a, b;
  for (int i = 0; i < rounds; i++) {
    a.push_back(ours(self, zip, dir / "ours"));
    reset(dir / "ours");
    b.push_back(infoZip(zip, dir / "infozip"));
    reset(dir / "infozip");
    std::printf("round %d: unzip() %.3f s (%.1f MiB peak), unzip -q %.3f s (%.1f MiB peak)\n",
                i + 1, a.back().seconds, double(a.back().peakKiB) / 1024, b.back().seconds,
                double(b.back().peakKiB) / 1024);
    std::fflush(stdout);
  }
  const double ta = medianTime(a), tb = medianTime(b);
  std::printf(
      "median of %d: unzip() %.3f s, Info-ZIP unzip -q %.3f s, ratio %.2fx "
      "(target <= 0.35x on 2 cores); peak memory %.1f MiB (target <= 40 MiB), "
      "Info-ZIP %.1f MiB\n",
      rounds, ta, tb, ta / tb, double(peak(a)) / 1024, double(peak(b)) / 1024);
  return 0;
}
