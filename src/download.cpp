/*
 * Downloads an archive into a temporary file, going on with an HTTP range request after a break
 * where the host allows it and starting over where it does not. Each pass of the loop sends one
 * request: the answer callback decides whether the bytes held are kept, the body callback appends
 * to them, and the tick callback reports progress. All three work from the size kept in the
 * archive object, which is also the offset a resumed request starts at, so it must match what the
 * file holds.
 */
#include "download.h"

#include <charconv>
#include <deque>
#include <thread>

#include "http.h"
#include "log.h"
#include "paths.h"
#include "temp_archives.h"
#include "text.h"

namespace {

using clock = std::chrono::steady_clock;

// Turns byte counts into progress reports: the rate over the last three
// seconds, and no more than five reports a second (the frame loop draws them).
class Meter {
 public:
  explicit Meter(const std::function<void(const downloadProgress&)>& report) : report_(report) {}

  void tick(uint64_t got, int64_t total, bool force = false) {
    const clock::time_point now = clock::now();
    if (!force && now - lastReport_ < std::chrono::milliseconds(200)) return;
    lastReport_ = now;
    // The subtraction for the rate is unsigned: an older sample with a larger count would wrap
    // around to a huge number.
    if (got < lastGot_) samples_.clear();  // started over
    lastGot_ = got;
    samples_.push_back({now, got});
    // The front goes only while the sample after it is also three seconds old, so one sample at or
    // past the edge stays. With ages 3.4, 3.2, 2.8 and 0 s the first is dropped and the rate spans
    // 3.2 s.
    while (samples_.size() > 2 && now - samples_[1].at >= std::chrono::seconds(3))
      samples_.pop_front();
    now_.got = got;
    now_.total = total;
    const double span = std::chrono::duration<double>(now - samples_.front().at).count();
    // Over a shorter span the previous rate stands.
    if (span > 0.1) now_.rate = double(got - samples_.front().got) / span;
    if (report_) report_(now_);
  }
  const downloadProgress& now() const { return now_; }

 private:
  struct Sample {
    clock::time_point at;
    uint64_t got;
  };
  // Held by reference, so the function must outlive the meter.
  const std::function<void(const downloadProgress&)>& report_;
  std::deque<Sample> samples_;
  clock::time_point lastReport_{};
  uint64_t lastGot_ = 0;
  downloadProgress now_;
};

// "bytes 100-999/1000": the first byte's offset and the whole size (-1 for "*").
struct ContentRange {
  bool ok = false;
  uint64_t first = 0;
  int64_t total = -1;
};
ContentRange parseContentRange(std::string_view v) {
  ContentRange r;
  if (!v.starts_with("bytes ")) return r;
  v.remove_prefix(6);
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), r.first);
  if (ec != std::errc() || p == v.data() + v.size() || *p != '-') return r;
  size_t slash = v.find('/');
  if (slash == std::string_view::npos) return r;
  std::string_view whole = v.substr(slash + 1);
  if (whole != "*") {
    long long t = -1;
    auto [q, ec2] = std::from_chars(whole.data(), whole.data() + whole.size(), t);
    if (ec2 != std::errc() || q != whole.data() + whole.size()) return r;
    r.total = t;
  }
  r.ok = true;
  return r;
}

// Waits for the time unless stop is raised first; false when it was.
bool pause(std::chrono::milliseconds ms, const std::atomic<bool>* stop) {
  const clock::time_point until = clock::now() + ms;
  while (clock::now() < until) {
    if (stop && stop->load()) return false;
    // Short slices let a raised stop be noticed within about 50 ms; a 120 ms wait sleeps about 50,
    // 50 and 20.
    std::this_thread::sleep_for(std::min<clock::duration>(std::chrono::milliseconds(50),
                                                          until - clock::now()));
  }
  return !(stop && stop->load());
}

}  // namespace

downloadLimits& limits() {
  static downloadLimits l;
  return l;
}

archiveFile::~archiveFile() {
  tempArchives::discard(file);
}

bool archiveFile::open() {
  if (file.isOpen()) return true;
  Result<OutFile> f = tempArchives::create(paths::tempDir());
  createErr = f.err;
  file = std::move(f.value);
  return !createErr;
}

bool archiveFile::take(std::string_view piece) {
  if (!open()) return false;
  writeErr = file.write(piece);
  // Counted only after a write succeeds, since a resumed request starts at this size.
  if (!writeErr) size += piece.size();
  return !writeErr;
}

void archiveFile::restart() {
  tempArchives::discard(file);
  // A fresh OutFile is not open, so the next piece makes a new temporary file.
  file = OutFile();
  size = 0;
}

Error downloadArchive(const std::string& url, const std::string& repo, archiveFile& into,
                      const downloadHooks& hooks, downloadProgress& last) {
  // A copy: changing limits() during a download affects only later ones.
  const downloadLimits lim = limits();
  const std::string lead = "downloading " + repo + ": ";
  auto note = [&hooks](const std::string& s) {
    if (hooks.note) hooks.note(s);
  };
  Meter meter(hooks.progress);
  std::string validator;  // of the first whole answer, when its host takes ranges
  int64_t total = -1;
  for (int retry = 0;;) {
    const uint64_t from = into.size;
    const bool resuming = from > 0 && !validator.empty();
    if (from > 0 && !resuming) {
      note(format("The host cannot resume %s: it starts over.", repo.c_str()));
      into.restart();
    }
    bool mismatch = false;  // a partial answer that does not go on from the bytes held
    http::Options o;
    o.silenceSec = lim.silenceSec;
    // If-Range asks for the range only if the archive is unchanged, and for the whole with a 200
    // otherwise. With 1000 bytes held the range starts at offset 1000, the first byte still
    // missing.
    if (resuming)
      o.headers = {format("Range: bytes=%llu-", (unsigned long long)from), "If-Range: " + validator};
    o.answer = [&](const http::Response& a) {
      if (a.code == 206 && resuming) {
        ContentRange cr = parseContentRange(a.contentRange);
        if (!cr.ok || cr.first != from) {
          mismatch = true;
          return false;
        }
        total = cr.total;
        note(format("Resumed %s at %s.", repo.c_str(), text::sizeText(from).c_str()));
        return true;
      }
      if (a.code != 200) return true;  // not a body that is used
      if (resuming) note(format("The host sent %s whole again: it starts over.", repo.c_str()));
      if (into.size > 0) into.restart();
      total = a.length;
      validator.clear();
      // Stays empty when the host names neither an ETag nor a modification time; a break then
      // means starting over.
      if (a.acceptRanges) validator = !a.etag.empty() ? a.etag : a.lastModified;
      return true;
    };
    o.tick = [&] { meter.tick(into.size, total); };
    Result<http::Response> r =
        http::get(url, o, [&into](std::string_view piece) { return into.take(piece); }, hooks.stop);
    // Forced, so that last holds the final count even within 200 ms of the previous report.
    meter.tick(into.size, total, true);
    last = meter.now();
    // Checked before r.err, because a refused piece ends the request too and the local cause says
    // more.
    if (into.createErr) return into.createErr;
    if (into.writeErr) return Error::wrap(lead, into.writeErr);
    const long code = r.value.code;
    const bool body = code == 200 || code == 206;
    const bool stopped = hooks.stop && hooks.stop->load();
    // The next request asks for the whole archive (no validator: no range).
    if (!r.err && mismatch) {
      note(format("The host did not go on from where %s broke off: it starts over.",
                  repo.c_str()));
      // Without a validator the next request cannot be a resumed one, so this restart cannot loop
      // by itself and does not count as a retry.
      validator.clear();
      into.restart();
      continue;
    }
    if (!r.err && body) return Error();
    if (!r.err && resuming) {  // a range the host would not serve
      note(format("The host refused the rest of %s (%s): it starts over.", repo.c_str(),
                  r.value.status.c_str()));
      validator.clear();
      into.restart();
      continue;
    }
    if (!r.err) return Error::make(lead + r.value.status);
    // Only a body that broke off is tried again; a failure before it returns at once, without the
    // lead.
    if (!body || stopped || retry >= lim.retries) return body ? Error::wrap(lead, r.err) : r.err;
    // Doubles with each retry: a backoff of 1 s gives waits of 1, 2 and 4 s.
    const std::chrono::milliseconds wait = lim.backoff * (1 << retry);
    retry++;
    note(format("The download of %s broke off after %s (%s); trying again in %s (%d of %d).",
                repo.c_str(), text::sizeText(into.size).c_str(), r.err.text().c_str(),
                format("%.1fs", double(wait.count()) / 1000).c_str(), retry, lim.retries));
    if (!pause(wait, hooks.stop)) return Error::wrap(lead, r.err);
  }
}
