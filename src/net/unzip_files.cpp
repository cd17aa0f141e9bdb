#include "net/unzip_files.h"

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include "core/outfile.h"
#include "core/paths.h"
#include "core/processors.h"
#include "core/temp_archives.h"
#include "net/archive_file.h"

namespace {

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

fileFailure damagedBy(std::string text) {
  fileFailure f;
  f.err = Error::make(std::move(text));
  f.damaged = true;
  return f;
}

// Renames the finished file over the target. A link standing there (an earlier
// setup's) is replaced, never written through: the rename takes the link's name
// where the system allows it, else the link is removed first.
Error putInPlace(const std::string& from, const std::string& to) {
  Error e = paths::replaceFile(from, to);
  if (e && paths::isLink(to) && !paths::removeFile(to)) e = paths::replaceFile(from, to);
  return e;
}

// One writeFiles call: the jobs, which one each worker takes next, and the
// first failure so far.
class Run {
 public:
  Run(const std::string& zipPath, const std::vector<fileJob>& jobs, const std::atomic<bool>* stop)
      : zipPath_(zipPath), jobs_(jobs), stop_(stop), done_(jobs.size(), 0) {}

  // One worker: takes the next job until none is left or the run is halted.
  void work() {
    std::unique_ptr<zip_t, ZipCloser> za;
    std::vector<char> buf(256 * 1024);
    for (;;) {
      const size_t j = next_.fetch_add(1);
      if (j >= jobs_.size()) return;
      if (halted(j)) {
        fail(j, stopFailure());
        return;
      }
      const size_t before = jobs_[j].after;
      if (before != SIZE_MAX && !awaitJob(before, j)) {
        fail(j, stopFailure());
        continue;
      }
      fileFailure notOpen;
      if (!za) za = open(notOpen);
      fileFailure f = za ? write(za.get(), j, buf) : notOpen;
      if (f.err) fail(j, std::move(f));
      finished(j);
    }
  }

  fileFailure result() {
    std::lock_guard<std::mutex> l(mu_);
    return firstFailed_.load() == SIZE_MAX ? fileFailure() : failure_;
  }

 private:
  bool stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }
  // Whether job j is to end: a stop, or a failure of an earlier job.
  bool halted(size_t j) const {
    return stopped() || firstFailed_.load(std::memory_order_relaxed) < j;
  }
  // The failure of a job that a stop or an earlier failure ended (the latter
  // never becomes the result: an earlier job's failure comes first).
  static fileFailure stopFailure() {
    fileFailure f;
    f.err = Error::make(unpackStopped);
    return f;
  }

  // This worker's reader of the archive; none, and why, when it does not open.
  std::unique_ptr<zip_t, ZipCloser> open(fileFailure& why) {
    zip_error_t e;
    zip_error_init(&e);
    std::unique_ptr<zip_t, ZipCloser> za(openArchive(zipPath_, &e));
    if (!za) why = damagedBy(zip_error_strerror(&e));
    zip_error_fini(&e);
    return za;
  }

  void fail(size_t j, fileFailure f) {
    {
      std::lock_guard<std::mutex> l(mu_);
      if (j < firstFailed_.load()) {
        failure_ = std::move(f);
        failure_.job = j;
        firstFailed_.store(j);
      }
    }
    cv_.notify_all();
  }

  void finished(size_t j) {
    {
      std::lock_guard<std::mutex> l(mu_);
      done_[j] = 1;
    }
    cv_.notify_all();
  }

  // Waits until job `before` has ended; false when job j was halted meanwhile.
  bool awaitJob(size_t before, size_t j) {
    std::unique_lock<std::mutex> l(mu_);
    while (!done_[before]) {
      if (halted(j)) return false;
      // A stop is raised without a word to this lock: looked at now and then.
      cv_.wait_for(l, std::chrono::milliseconds(20));
    }
    return !halted(j);
  }

  // Copies the entry into out, no more than its declared size; the reader
  // checks the entry's CRC-32 when its end is reached.
  fileFailure copy(zip_file_t* in, OutFile& out, uint64_t declared, size_t j,
                   std::span<char> buf) {
    fileFailure f;
    for (uint64_t written = 0;;) {
      if (halted(j)) return stopFailure();
      const zip_int64_t n = zip_fread(in, buf.data(), buf.size());
      if (n < 0) return damagedBy(zip_file_strerror(in));
      if (n == 0) return f;
      written += uint64_t(n);
      if (written > declared) {
        f.err = Error::make(largerThanItSays);
        f.tooLarge = true;
        return f;
      }
      if ((f.err = out.write(std::string_view(buf.data(), size_t(n))))) return f;
    }
  }

  // Writes job j's file: under a temporary name beside the target, renamed
  // over it once complete with exactly its mode.
  fileFailure write(zip_t* za, size_t j, std::span<char> buf) {
    const fileJob& job = jobs_[j];
    zip_stat_t st;
    zip_stat_init(&st);
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(za, job.entry, 0));
    if (!in || zip_stat_index(za, job.entry, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
      return damagedBy(zip_strerror(za));
    fileFailure f;
    Result<OutFile> out = tempArchives::createNamed(paths::dir(job.target), ".zemblo-", ".part");
    if ((f.err = out.err)) return f;
    f = copy(in.get(), out.value, st.size, j, buf);
    if (!f.err) f.err = out.value.setMode(job.mode);
    Error closed = out.value.close();
    if (!f.err) f.err = closed;
    if (!f.err) f.err = putInPlace(out.value.path(), job.target);
    if (f.err)
      tempArchives::discard(out.value);
    else
      tempArchives::forget(out.value.path());
    return f;
  }

  const std::string& zipPath_;
  const std::vector<fileJob>& jobs_;
  const std::atomic<bool>* stop_;
  std::atomic<size_t> next_{0};
  std::atomic<size_t> firstFailed_{SIZE_MAX};  // written under mu_
  std::mutex mu_;
  std::condition_variable cv_;
  std::vector<char> done_;  // mu_
  fileFailure failure_;     // mu_: that of job firstFailed_
};

}  // namespace

unsigned unpackWorkers() {
  return std::min(usableProcessors(), 4u);
}

fileFailure writeFiles(const std::string& zipPath, const std::vector<fileJob>& jobs,
                       unsigned workers, const std::atomic<bool>* stop) {
  Run run(zipPath, jobs, stop);
  const size_t n = std::max<size_t>(1, std::min<size_t>(workers, jobs.size()));
  std::vector<std::thread> others;
  for (size_t i = 1; i < n; i++) {
    try {
      others.emplace_back([&run] { run.work(); });
    } catch (const std::system_error&) {
      break;  // fewer workers do the same work
    }
  }
  run.work();
  for (std::thread& t : others) t.join();
  return run.result();
}
