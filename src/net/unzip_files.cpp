#include "net/unzip_files.h"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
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
struct InflaterFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// libzip reads an entry's local header with the C library's time functions,
// whose state threads share: the workers open readers and entries one at a time.
std::mutex libzipHeaders;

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

uint64_t le(const char* p, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; i--) v = v << 8 | static_cast<unsigned char>(p[i]);
  return v;
}

// Entries up to this size, stored or deflated, are read whole and inflated in
// one call; larger ones are streamed.
constexpr uint64_t wholeLimit = 1 << 20;

bool readWhole(const zipSpan& e) {
  return e.size <= wholeLimit && e.packed <= wholeLimit + 1024 && !(e.flags & 1) &&
         (e.method == ZIP_CM_STORE || e.method == ZIP_CM_DEFLATE);
}

// A buffer grown to the largest need so far, never zero-filled.
struct Grown {
  std::unique_ptr<char[]> data;
  size_t cap = 0;
  char* fit(size_t n) {
    if (n > cap) {
      cap = std::max<size_t>(n, 64 * 1024);
      data.reset(new char[cap]);
    }
    return data.get();
  }
};

// What one worker keeps from job to job: its readers of the archive (a file
// for whole entries, libzip for streamed ones, each made when first needed)
// and its buffers.
struct Worker {
  std::optional<ArchiveFile> file;
  std::unique_ptr<zip_t, ZipCloser> za;
  std::unique_ptr<libdeflate_decompressor, InflaterFree> inflater;
  std::vector<char> stream = std::vector<char>(256 * 1024);
  Grown packed, unpacked;
};

// One writeFiles call: the jobs, which one each worker takes next, and the
// first failure so far.
class Run {
 public:
  Run(const std::string& zipPath, const std::vector<fileJob>& jobs, const std::atomic<bool>* stop)
      : zipPath_(zipPath), jobs_(jobs), stop_(stop), done_(jobs.size(), 0) {}

  // One worker: takes the next job until none is left or the run is halted.
  void work() {
    Worker w;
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
      fileFailure f = write(w, j);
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

  // Streams the entry through libzip into out, no more than its declared size;
  // libzip checks the entry's CRC-32 when its end is reached.
  fileFailure copyStream(Worker& w, size_t j, OutFile& out) {
    const fileJob& job = jobs_[j];
    std::unique_ptr<zip_file_t, ZipFileCloser> in;
    {
      std::lock_guard<std::mutex> l(libzipHeaders);
      if (!w.za) {
        zip_error_t e;
        zip_error_init(&e);
        w.za.reset(openArchive(zipPath_, &e));
        fileFailure why;
        if (!w.za) why = damagedBy(zip_error_strerror(&e));
        zip_error_fini(&e);
        if (!w.za) return why;
      }
      in.reset(zip_fopen_index(w.za.get(), job.index, 0));
      if (!in) return damagedBy(zip_strerror(w.za.get()));
    }
    fileFailure f;
    for (uint64_t written = 0;;) {
      if (halted(j)) return stopFailure();
      const zip_int64_t n = zip_fread(in.get(), w.stream.data(), w.stream.size());
      if (n < 0) return damagedBy(zip_file_strerror(in.get()));
      if (n == 0) return f;
      written += uint64_t(n);
      if (written > job.entry->size) return largerThanDeclared();
      if ((f.err = out.write(std::string_view(w.stream.data(), size_t(n))))) return f;
    }
  }

  // Reads a small stored or deflated entry whole, its bytes as they are stored
  // behind its local header, and inflates it in one call, with the checks of
  // the stream: no more than its declared size, exactly that size, its CRC-32.
  fileFailure copyWhole(Worker& w, size_t j, OutFile& out) {
    const zipSpan& e = *jobs_[j].entry;
    if (!w.file) w.file.emplace(zipPath_);
    ArchiveFile& file = *w.file;
    if (file.err()) return damagedBy(file.err().text());
    char header[30];
    Result<size_t> got = file.readAt(e.offset, header, sizeof header);
    if (got.err) return damagedBy(got.err.text());
    if (got.value != sizeof header || le(header, 4) != 0x04034b50) return damagedAs(ZIP_ER_NOZIP);
    const uint64_t at = e.offset + 30 + le(header + 26, 2) + le(header + 28, 2);
    if (at > file.size() || e.packed > file.size() - at) return damagedAs(ZIP_ER_INCONS);
    const bool stored = e.method == ZIP_CM_STORE;
    if (stored && e.packed > e.size) return largerThanDeclared();
    char* packed = w.packed.fit(size_t(e.packed));
    got = file.readAt(at, packed, size_t(e.packed));
    if (got.err) return damagedBy(got.err.text());
    if (got.value != e.packed) return damagedAs(ZIP_ER_EOF);
    if (halted(j)) return stopFailure();
    const char* data = packed;
    size_t size = size_t(e.packed);
    if (!stored) {
      if (!w.inflater) w.inflater.reset(libdeflate_alloc_decompressor());
      if (!w.inflater) return damagedAs(ZIP_ER_MEMORY);
      char* to = w.unpacked.fit(size_t(e.size));
      switch (libdeflate_deflate_decompress(w.inflater.get(), packed, size_t(e.packed), to,
                                            size_t(e.size), &size)) {
        case LIBDEFLATE_SUCCESS:
          break;
        case LIBDEFLATE_INSUFFICIENT_SPACE:
          return largerThanDeclared();
        default:
          return damagedAs(ZIP_ER_COMPRESSED_DATA);
      }
      data = to;
    }
    if (size != e.size) return damagedAs(ZIP_ER_INCONS);
    if (libdeflate_crc32(0, data, size) != e.crc) return damagedAs(ZIP_ER_CRC);
    fileFailure f;
    f.err = out.write(std::string_view(data, size));
    return f;
  }

  // Writes job j's file: under a temporary name beside the target, renamed
  // over it once complete with exactly its mode.
  fileFailure write(Worker& w, size_t j) {
    const fileJob& job = jobs_[j];
    fileFailure f;
    Result<OutFile> out = tempArchives::createNamed(paths::dir(job.target), partPrefix, partSuffix);
    if ((f.err = out.err)) return f;
    f = readWhole(*job.entry) ? copyWhole(w, j, out.value) : copyStream(w, j, out.value);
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

  // Renames the finished file over the target. A link standing there (an
  // earlier setup's) is replaced, never written through: the rename takes the
  // link's name where the system allows it, else the link is removed first.
  static Error putInPlace(const std::string& from, const std::string& to) {
    Error e = paths::replaceFile(from, to);
    if (e && paths::isLink(to) && !paths::removeFile(to)) e = paths::replaceFile(from, to);
    return e;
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
