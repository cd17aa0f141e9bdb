// The fake code host as a program, for tests that run the installer itself:
//
//   fake-code-host [--control DIR] [--big-entry NAME BYTES]
//                  --archive REPO REF FOLDER TOP [--archive ...]
//                  [--release REPO TAG MANIFEST ...]
//
// serves each FOLDER as REPO's source archive at REF (entries under TOP), with
// --big-entry also holding the file TOP/NAME of BYTES zero bytes at its end, and
// for each --release a releases list whose newest release is TAG with the file
// MANIFEST as that release's launcher.json, on 127.0.0.1; prints its address
// ("http://127.0.0.1:PORT") on a line of its own and runs until SIGTERM or
// SIGINT. With a control folder it appends the path
// of every request to DIR/requests, and stalls every archive download after
// its first bytes while the file DIR/stall exists; DIR/stall.on says that the
// stall is in force (made and removed once the change is applied).
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include "core/paths.h"
#include "fake_host.h"
#include "zip_builder.h"

namespace {

std::atomic<bool> ending{false};

void onSignal(int) {
  ending = true;
}

struct Args {
  std::string control;
  std::string bigName;
  uint64_t bigSize = 0;
  struct Archive {
    std::string repo, ref, folder, top;
  };
  std::vector<Archive> archives;
  struct Release {
    std::string repo, tag, manifest;
  };
  std::vector<Release> releases;
};

bool parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; i++) {
    std::string w = argv[i];
    if (w == "--control" && i + 1 < argc) {
      a.control = argv[++i];
    } else if (w == "--big-entry" && i + 2 < argc) {
      a.bigName = argv[i + 1];
      a.bigSize = std::stoull(argv[i + 2]);
      i += 2;
    } else if (w == "--archive" && i + 4 < argc) {
      a.archives.push_back({argv[i + 1], argv[i + 2], argv[i + 3], argv[i + 4]});
      i += 4;
    } else if (w == "--release" && i + 3 < argc) {
      a.releases.push_back({argv[i + 1], argv[i + 2], argv[i + 3]});
      i += 3;
    } else {
      return false;
    }
  }
  return !a.archives.empty();
}

// Applies the stall file's presence to every archive; returns the new state.
bool applyStall(FakeHost& host, const Args& a, bool stalled) {
  bool want = paths::fileExists(paths::join(a.control, "stall"));
  if (want == stalled) return stalled;
  for (const auto& ar : a.archives)
    host.stall(FakeHost::archivePath(ar.repo, ar.ref), want ? 64 : SIZE_MAX, want ? 3600 : 0);
  std::string ack = paths::join(a.control, "stall.on");
  if (want)
    paths::writeFile(ack, "", 0644);
  else
    std::remove(ack.c_str());
  return want;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (!parse(argc, argv, a)) {
    std::cerr << "usage: fake-code-host [--control DIR] [--big-entry NAME BYTES] "
                 "--archive REPO REF FOLDER TOP ... "
                 "[--release REPO TAG MANIFEST ...]\n";
    return 2;
  }
  signal(SIGTERM, onSignal);
  signal(SIGINT, onSignal);
  signal(SIGPIPE, SIG_IGN);
  FakeHost host;
  for (const auto& ar : a.archives) {
    std::vector<ZipEntry> entries = entriesOf(ar.folder, ar.top);
    if (a.bigSize > 0) {
      entries.push_back(fileEntry(ar.top + "/" + a.bigName, ""));
      entries.back().zeros = a.bigSize;
    }
    host.archive(ar.repo, ar.ref, entries);
  }
  for (const auto& r : a.releases) {
    auto [manifest, err] = paths::readFile(r.manifest);
    if (err) {
      std::cerr << err.text() << "\n";
      return 2;
    }
    host.releases(r.repo, R"([{"tag_name":")" + r.tag +
                              R"(","html_url":"https://example.invalid/)" + r.repo + R"("}])");
    host.manifest(r.repo, r.tag, manifest);
  }
  if (!a.control.empty()) {
    paths::mkdirAll(a.control);
    std::string log = paths::join(a.control, "requests");
    host.onRequest([log](const FakeHost::Seen& s) {
      std::ofstream(log, std::ios::app) << s.path << std::endl;
    });
  }
  std::cout << host.url() << std::endl;
  bool stalled = false;
  while (!ending) {
    if (!a.control.empty()) stalled = applyStall(host, a, stalled);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}
