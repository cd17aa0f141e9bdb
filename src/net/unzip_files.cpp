#include "net/unzip_files.h"

#include <libdeflate.h>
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
#include "net/folder_walk.h"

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

// A failure in libzip's words for its error code (ZIP_ER_CRC: "CRC error").
fileFailure damagedAs(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  fileFailure f = damagedBy(zip_error_strerror(&e));
  zip_error_fini(&e);
  return f;
}

fileFailure largerThanDeclared() {
  fileFailure f;
  f.err = Error::make(largerThanItSays);
  f.tooLarge = true;
  return f;
}

// Entries up to this size, stored or deflated, are read whole and inflated in
// one call; larger ones are streamed.
constexpr uint64_t wholeLimit = 1 << 20;

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// A worker's buffers for entries read whole: grown to the largest one so far,
// never zero-filled.
struct WholeBuffers {
  std::unique_ptr<char[]> in, out;
  size_t inCap = 0, outCap = 0;
  std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater;

  static char* fit(std::unique_ptr<char[]>& b, size_t& cap, size_t n) {
    if (n > cap) {
      cap = std::max<size_t>(n, 64 * 1024);
      b.reset(new char[cap]);
    }
    return b.get();
  }
};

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
    WholeBuffers whole;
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
      fileFailure f = za ? write(za.get(), j, buf, whole) : notOpen;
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
      if (written > declared) return largerThanDeclared();
      if ((f.err = out.write(std::string_view(buf.data(), size_t(n))))) return f;
    }
  }

  // Reads a small stored or deflated entry whole, its compressed bytes as they
  // are, and inflates it in one call, with the same checks as the stream: no
  // more than its declared size, exactly that size, its CRC-32.
  fileFailure copyWhole(zip_t* za, const zip_stat_t& st, size_t j, OutFile& out,
                        WholeBuffers& b) {
    std::unique_ptr<zip_file_t, ZipFileCloser> in(
        zip_fopen_index(za, jobs_[j].entry, ZIP_FL_COMPRESSED));
    if (!in) return damagedBy(zip_strerror(za));
    const bool stored = st.comp_method == ZIP_CM_STORE;
    if (stored && st.comp_size > st.size) return largerThanDeclared();
    char* packed = WholeBuffers::fit(b.in, b.inCap, size_t(st.comp_size));
    for (uint64_t got = 0; got < st.comp_size;) {
      if (halted(j)) return stopFailure();
      const zip_int64_t n = zip_fread(in.get(), packed + got, st.comp_size - got);
      if (n < 0) return damagedBy(zip_file_strerror(in.get()));
      if (n == 0) return damagedAs(ZIP_ER_EOF);
      got += uint64_t(n);
    }
    const char* data = packed;
    size_t size = size_t(st.comp_size);
    if (!stored) {
      if (!b.inflater) b.inflater.reset(libdeflate_alloc_decompressor());
      if (!b.inflater) return damagedAs(ZIP_ER_MEMORY);
      char* to = WholeBuffers::fit(b.out, b.outCap, size_t(st.size));
      switch (libdeflate_deflate_decompress(b.inflater.get(), packed, size_t(st.comp_size), to,
                                            size_t(st.size), &size)) {
        case LIBDEFLATE_SUCCESS:
          break;
        case LIBDEFLATE_INSUFFICIENT_SPACE:
          return largerThanDeclared();
        default:
          return damagedAs(ZIP_ER_COMPRESSED_DATA);
      }
      data = to;
    }
    if (size != st.size) return damagedAs(ZIP_ER_INCONS);
    if (libdeflate_crc32(0, data, size) != st.crc) return damagedAs(ZIP_ER_CRC);
    fileFailure f;
    f.err = out.write(std::string_view(data, size));
    return f;
  }

  // Writes job j's file: under a temporary name beside the target, renamed
  // over it once complete with exactly its mode.
  fileFailure write(zip_t* za, size_t j, std::span<char> buf, WholeBuffers& whole) {
    const fileJob& job = jobs_[j];
    zip_stat_t st;
    zip_stat_init(&st);
    const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                                ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC;
    if (zip_stat_index(za, job.entry, 0, &st) != 0 || (st.valid & needed) != needed)
      return damagedBy(zip_strerror(za));
    const bool small = st.size <= wholeLimit && st.comp_size <= wholeLimit + 1024 &&
                       st.encryption_method == ZIP_EM_NONE &&
                       (st.comp_method == ZIP_CM_STORE || st.comp_method == ZIP_CM_DEFLATE);
    std::unique_ptr<zip_file_t, ZipFileCloser> in;
    if (!small) {
      in.reset(zip_fopen_index(za, job.entry, 0));
      if (!in) return damagedBy(zip_strerror(za));
    }
    fileFailure f;
    Result<OutFile> out = tempArchives::createNamed(paths::dir(job.target), partPrefix, partSuffix);
    if ((f.err = out.err)) return f;
    f = small ? copyWhole(za, st, j, out.value, whole) : copy(in.get(), out.value, st.size, j, buf);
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
