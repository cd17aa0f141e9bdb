// Unpacking speed: unzip() against Info-ZIP's `unzip -q` on the same archive of
// about 5000 files and 200 MB (mostly text-like source, some binary data),
// measured side by side, alternating, in one run. Prints both times and the ratio.
//
//   unzip_bench [files] [megabytes] [rounds]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_data.h"
#include "net/fetch.h"
#include "test_env.h"
#include "zip_builder.h"

namespace {

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Removes a folder and flushes written data, so one run's write-back does not
// land in the next run's time.
void reset(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  ::sync();
}

double timeOurs(const std::string& zip, const std::string& dest) {
  auto t0 = std::chrono::steady_clock::now();
  Error e = unzip(zip, dest);
  auto t = seconds(std::chrono::steady_clock::now() - t0);
  if (e) {
    std::fprintf(stderr, "unzip: %s\n", e.text().c_str());
    std::exit(1);
  }
  return t;
}

double timeInfoZip(const std::string& zip, const std::string& dest) {
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    execlp("unzip", "unzip", "-q", "-o", zip.c_str(), "-d", dest.c_str(), (char*)nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  auto t = seconds(std::chrono::steady_clock::now() - t0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "Info-ZIP unzip failed (is the unzip package installed?)\n");
    std::exit(1);
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  size_t files = argc > 1 ? std::stoul(argv[1]) : 5000;
  uint64_t megabytes = argc > 2 ? std::stoull(argv[2]) : 200;
  int rounds = argc > 3 ? std::stoi(argv[3]) : 5;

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

  // One untimed run each warms the page cache and the file system.
  timeOurs(zip, dir / "ours");
  reset(dir / "ours");
  timeInfoZip(zip, dir / "infozip");
  reset(dir / "infozip");

  std::vector<double> ours, infozip;
  for (int i = 0; i < rounds; i++) {
    ours.push_back(timeOurs(zip, dir / "ours"));
    reset(dir / "ours");
    infozip.push_back(timeInfoZip(zip, dir / "infozip"));
    reset(dir / "infozip");
    std::printf("round %d: unzip() %.3f s, unzip -q %.3f s\n", i + 1, ours.back(), infozip.back());
  }
  double a = median(ours), b = median(infozip);
  std::printf(
      "median of %d: unzip() %.3f s, Info-ZIP unzip -q %.3f s, ratio %.2fx (target <= 1.2x)\n",
      rounds, a, b, a / b);
  return 0;
}
