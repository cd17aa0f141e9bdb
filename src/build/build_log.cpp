#include "build/build_log.h"

#include <ctime>

#include "core/paths.h"
#include "core/regular_file.h"
#include "find/manifest.h"

Result<LogFile> createBuildLog(const std::string& path, bool* taken) {
  Result<std::FILE*> f = regularFile::openStream(
      path, taken ? regularFile::Open::createNew : regularFile::Open::update, 0666, taken);
  Result<LogFile> r;
  r.err = f.err;
  if (!f.err) r.value.reset(f.value);
  return r;
}

std::string buildLogName(const std::string& name, std::chrono::system_clock::time_point t) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm lt{};
#ifdef _WIN32
  localtime_s(&lt, &tt);
#else
  localtime_r(&tt, &lt);
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &lt);
  return name + "-" + stamp + ".log";
}

newLog createNewBuildLog(const std::string& dir, const std::string& name,
                         std::chrono::system_clock::time_point t) {
  const std::string first = buildLogName(name, t);
  const std::string stem = first.substr(0, first.size() - 4);  // without ".log"
  newLog made;
  made.path = paths::join(dir, first);
  // A bound on the tries: a folder full of this second's logs is not worth more.
  for (int n = 1; n <= 10000; n++) {
    std::string path =
        n == 1 ? made.path : paths::join(dir, stem + "-" + std::to_string(n) + ".log");
    bool taken = false;
    Result<LogFile> f = createBuildLog(path, &taken);
    if (taken) continue;
    made.path = path;
    if (!f.err) made.file = std::move(f.value);
    break;
  }
  return made;
}

const char* systemName() {
  return osKey;
}

// The compiler's target, named the way the build log and release files name it.
const char* archName() {
#if defined(__x86_64__) || defined(_M_X64)
  return "amd64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return "arm64";
#elif defined(__i386__) || defined(_M_IX86)
  return "386";
#elif defined(__arm__) || defined(_M_ARM)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
  return "ppc64le";
#elif defined(__powerpc64__)
  return "ppc64";
#elif defined(__s390x__)
  return "s390x";
#elif defined(__loongarch64)
  return "loong64";
#else
  return "unknown";
#endif
}

namespace {

constexpr size_t transcriptPiece = 64 * 1024;

// Appends s to out with every carriage return as a line feed.
void appendTranscript(std::string& out, std::string_view s) {
  for (size_t cr; (cr = s.find('\r')) != std::string_view::npos; s.remove_prefix(cr + 1)) {
    out.append(s.data(), cr);
    out += '\n';
  }
  out.append(s);
}

}  // namespace

void writeTranscript(std::FILE* f, std::string_view s) {
  Transcript(f).add(s);  // the transcript writes it when it goes, at the end of this line
}

void Transcript::add(std::string_view s) {
  if (!f_) return;
  appendTranscript(held_, s);
  if (held_.size() >= transcriptPiece) flush();
}

void Transcript::flush() {
  if (!f_ || held_.empty()) return;
  std::fwrite(held_.data(), 1, held_.size(), f_);
  std::fflush(f_);
  held_.clear();
}
