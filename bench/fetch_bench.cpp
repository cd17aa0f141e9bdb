// Peak resident memory of fetch(): the archive comes from the fake code host on
// 127.0.0.1 and is streamed to a temporary file, then unpacked entry by entry,
// so memory must not grow with the archive. Each size runs in a child process
// of its own; its peak resident set (ru_maxrss) is reported.
//
//   fetch_bench [megabytes...]      (default: 20 400)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_data.h"
#include "fake_host.h"
#include "net/fetch.h"
#include "test_env.h"

namespace {

// Half of the archive is one large binary file, the rest a source tree.
std::vector<GeneratedFile> archiveFiles(uint64_t megabytes) {
  uint64_t bytes = megabytes << 20;
  std::vector<GeneratedFile> list = sourceTree("big-abc", size_t(megabytes * 10), bytes / 2);
  list.push_back(GeneratedFile{"big-abc/assets/blob.bin", bytes / 2, 0644});
  return list;
}

// In the child: serve the archive, fetch it, report.
int runFetch(const std::string& zip, const std::string& work) {
  FakeHost host;
  host.archiveFile("quarnvale/big", "abc", zip);
  http::setBases(host.bases());
  std::filesystem::create_directories(work + "/tmp");
  setenv("TMPDIR", (work + "/tmp").c_str(), 1);
  auto t0 = std::chrono::steady_clock::now();
  Error e = fetch("quarnvale/big", "abc", work + "/dest");
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (e) {
    std::fprintf(stderr, "fetch: %s\n", e.text().c_str());
    return 1;
  }
  std::printf("  fetch: %.2f s\n", s);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<uint64_t> sizes;
  for (int i = 1; i < argc; i++) sizes.push_back(std::stoull(argv[i]));
  if (sizes.empty()) sizes = {20, 400};
  BenchData data;
  for (uint64_t mb : sizes) {
    TempDir dir;
    std::string zip = dir / "archive.zip";
    std::vector<GeneratedFile> list = archiveFiles(mb);
    // Binary contents, stored: the archive is as large as what it holds.
    if (Error e = writeGeneratedZip(zip, list, data.filler(list), true)) {
      std::fprintf(stderr, "building the archive: %s\n", e.text().c_str());
      return 1;
    }
    std::printf("archive of %.0f MB, %zu files\n",
                double(std::filesystem::file_size(zip)) / (1 << 20), list.size());
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) _exit(runFetch(zip, dir.path()));
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    std::printf("  peak resident memory of the fetching process: %.1f MB (target < 40 MB)\n",
                double(ru.ru_maxrss) / 1024);
  }
  return 0;
}
