// Hashing the player's copy: SHA-256 of a large file (2 GiB by default, warm in
// the page cache) by the copy check's hashFile against `sha256sum` on the same
// file; how soon a raised stop flag ends a hash; and what a check answered
// from the state file's hashes costs (no file read), as the task body alone and
// as the start screen sees it, from the first tick to the answer.
//
//   hash_bench [megabytes] [rounds]
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "core/hash_file.h"
#include "core/paths.h"
#include "find/known_copy.h"
#include "test_env.h"

namespace {

using clk = std::chrono::steady_clock;

double since(clk::time_point t) {
  return std::chrono::duration<double>(clk::now() - t).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs sha256sum on the file; its digest.
std::string sha256sum(const std::string& file) {
  std::string cmd = "sha256sum '" + file + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  char buf[128] = {};
  size_t n = fread(buf, 1, 64, p);
  pclose(p);
  return std::string(buf, n);
}

void makeFile(const std::string& path, uint64_t bytes) {
  std::ofstream f(path, std::ios::binary);
  std::mt19937_64 rng(39);
  std::vector<uint64_t> block((1 << 20) / 8);
  for (uint64_t done = 0; done < bytes; done += 1 << 20) {
    for (uint64_t& w : block) w = rng();
    f.write(reinterpret_cast<const char*>(block.data()),
            std::streamsize(std::min<uint64_t>(1 << 20, bytes - done)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t mb = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 2048;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  IsolatedHome home;
  const std::string game = home.dir / "game";
  paths::mkdirAll(game);
  const std::string big = paths::join(game, "data.pak");
  makeFile(big, mb << 20);
  paths::writeFile(paths::join(game, "game.exe"), std::string(4 << 20, 'x'), 0644);
  hashFile(big);  // warms the page cache
  sha256sum(big);

  std::vector<double> ours, theirs;
  std::string digest;
  for (int i = 0; i < rounds; i++) {
    clk::time_point t = clk::now();
    digest = hashFile(big).value;
    ours.push_back(since(t));
    t = clk::now();
    std::string other = sha256sum(big);
    theirs.push_back(since(t));
    if (other != digest) {
      std::fprintf(stderr, "digests differ: %s %s\n", digest.c_str(), other.c_str());
      return 1;
    }
    std::printf("round %d: hashFile %.3f s, sha256sum %.3f s\n", i + 1, ours.back(),
                theirs.back());
  }
  const double o = median(ours), s = median(theirs);
  std::printf("median of %d on %llu MiB: hashFile %.3f s (%.0f MB/s), sha256sum %.3f s; "
              "ratio %.2f (goal: at most 1.10)\n",
              rounds, (unsigned long long)mb, o, double(mb << 20) / o / 1e6, s, o / s);

  // A stop raised 200 ms into a hash: how long until it returns.
  double worst = 0;
  for (int i = 0; i < rounds; i++) {
    std::atomic<bool> stop{false};
    clk::time_point raised;
    std::thread t([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      raised = clk::now();
      stop = true;
    });
    hashFile(big, &stop);
    double after = since(raised);
    t.join();
    worst = std::max(worst, after);
  }
  std::printf("stop: the hash returned at most %.2f ms after the flag (goal: 100 ms)\n",
              worst * 1e3);

  // A check answered from the hashes of an earlier one: no file is read.
  std::vector<version> versions = {
      {"Steam, 1.2",
       {{"game.exe", hashFile(paths::join(game, "game.exe")).value, 4u << 20},
        {"data.pak", digest, mb << 20}},
       true, ""},
      {"GOG, 1.1", {{"game.exe", std::string(64, '1'), std::nullopt}, {"*.pak", digest, std::nullopt}},
       true, ""}};
  copyCheck first = checkCopy(game, versions, {});
  std::vector<double> cached;
  for (int i = 0; i < 1000; i++) {
    clk::time_point t = clk::now();
    copyCheck again = checkCopy(game, versions, first.hashes);
    cached.push_back(since(t));
    if (again.version != 0) return 1;
  }
  std::printf("a cached check (the task's work: list, stat, compare): median %.1f us\n",
              median(cached) * 1e6);

  // The start screen: a state file that knows the folder; ticks back to back
  // from the first to the one that has the answer.
  manifest m;
  m.Repo = "quarnvale/bench-zemblo";
  m.Game.Files = {"game.exe"};
  m.Game.Versions = versions;
  {
    App a;
    a.load(m);
    a.st.Game = game;
    a.st.Checked = {{game, first.hashes}};
    a.save();
  }
  std::vector<double> screen;
  std::vector<long long> ticks;
  for (int i = 0; i < 50; i++) {
    App a;
    a.load(m);
    a.st.Game = game;
    clk::time_point t = clk::now();
    long long n = 0;
    while (!a.copy.result) {
      a.Update();
      n++;
    }
    screen.push_back(since(t));
    ticks.push_back(n);
  }
  std::printf("the start screen with a cached check: the answer %.2f ms after the first tick "
              "(median of 50, ticks back to back; %lld ticks), the frame loop reads no file\n",
              median(screen) * 1e3, ticks[ticks.size() / 2]);
  return 0;
}
