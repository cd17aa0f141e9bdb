// What a kept archive saves: a source fetched at a full revision from the fake
// code host (over loopback, and paced as a real connection would be), against
// the same revision unpacked again from the build root's ".cache" with no
// request, on the archive of about 5000 files and 200 MB that unzip_bench uses.
// Each round starts from an empty destination; the median of the rounds is printed.
//
//   cache_bench [files] [megabytes] [rounds] [paced MB/s]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_data.h"
#include "fake_host.h"
#include "net/archive_cache.h"
#include "net/fetch.h"
#include "test_env.h"
#include "zip_builder.h"

namespace {

const std::string repo = "quarnvale/big";
const std::string rev = "0123456789abcdef0123456789abcdef01234567";

void reset(const std::string& dir) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  ::sync();
}

// One fetch into an empty destination; its time in seconds.
double timeFetch(const std::string& dest, const std::string& cache, int& requests,
                 const FakeHost& host) {
  reset(dest);
  const int before = host.total();
  fetchOptions o;
  o.cache = cache;
  auto t0 = std::chrono::steady_clock::now();
  Error e = fetch(repo, rev, dest, o);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (e) {
    std::fprintf(stderr, "fetch: %s\n", e.text().c_str());
    std::exit(1);
  }
  requests = host.total() - before;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  size_t files = argc > 1 ? std::stoul(argv[1]) : 5000;
  uint64_t megabytes = argc > 2 ? std::stoull(argv[2]) : 200;
  int rounds = argc > 3 ? std::stoi(argv[3]) : 3;
  double paced = argc > 4 ? std::stod(argv[4]) : 20;

  TempDir dir;
  const std::string zip = dir / "source.zip";
  std::vector<GeneratedFile> list = sourceTree("big-" + rev, files, megabytes << 20);
  BenchData data;
  if (Error e = writeGeneratedZip(zip, list, data.filler(list), false)) {
    std::fprintf(stderr, "building the archive: %s\n", e.text().c_str());
    return 1;
  }
  const double packedMB = double(std::filesystem::file_size(zip)) / 1e6;
  std::printf("archive: %zu files, %.0f MB unpacked, %.1f MB packed\n", list.size(),
              double(totalSize(list)) / 1e6, packedMB);
  std::filesystem::create_directories(dir / "tmp");
  setenv("TMPDIR", (dir / "tmp").c_str(), 1);

  FakeHost host;
  host.archiveFile(repo, rev, zip);
  http::setBases(host.bases());
  const std::string dest = dir / "root/big", cache = dir / "root/.cache";
  const std::string kept = archiveCache::pathOf(cache, repo, rev);

  int requests = 0;
  timeFetch(dest, cache, requests, host);  // warms the page cache and the file system
  std::vector<double> loopback, fromCache;
  for (int i = 0; i < rounds; i++) {
    reset(cache);
    loopback.push_back(timeFetch(dest, cache, requests, host));
    int asked = requests;
    fromCache.push_back(timeFetch(dest, cache, requests, host));
    std::printf("round %d: downloaded over loopback %.2f s (%d request), from the cache %.2f s "
                "(%d requests)\n",
                i + 1, loopback.back(), asked, fromCache.back(), requests);
    std::fflush(stdout);
  }
  // One download paced like a real connection.
  reset(cache);
  host.pace(FakeHost::archivePath(repo, rev), size_t(paced * 1e6));
  double slow = timeFetch(dest, cache, requests, host);
  const double c = median(fromCache), l = median(loopback);
  std::printf("median of %d: download + unpack over loopback %.2f s, unpack from the cache %.2f s\n",
              rounds, l, c);
  std::printf("download + unpack at %.0f MB/s: %.2f s; a Rebuild from the cache saves %.2f s\n",
              paced, slow, slow - c);
  std::printf("at 5 MB/s the download alone would take %.1f s, all of it saved by the cache\n",
              packedMB / 5);
  std::printf("kept archive present after the runs: %s\n",
              std::filesystem::exists(kept) ? "yes" : "no");
  return 0;
}
