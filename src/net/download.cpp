#include "net/download.h"

#include <charconv>
#include <deque>
#include <thread>

#include "core/log.h"
#include "core/paths.h"
#include "core/temp_archives.h"
#include "core/text.h"
#include "net/http.h"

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
    if (got < lastGot_) samples_.clear();  // started over
    lastGot_ = got;
    samples_.push_back({now, got});
    while (samples_.size() > 2 && now - samples_[1].at >= std::chrono::seconds(3))
      samples_.pop_front();
    now_.got = got;
    now_.total = total;
    const double span = std::chrono::duration<double>(now - samples_.front().at).count();
    if (span > 0.1) now_.rate = double(got - samples_.front().got) / span;
    if (report_) report_(now_);
  }
  const downloadProgress& now() const { return now_; }

 private:
  struct Sample {
    clock::time_point at;
    uint64_t got;
  };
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

// Whether the ETag is a strong one ("xyz", not W/"xyz"): only a strong
// validator says that a part is of the same bytes as the whole it came from.
bool strongTag(std::string_view etag) {
  return etag.size() >= 2 && etag.front() == '"' && etag.back() == '"';
}

// Waits for the time unless stop is raised first; false when it was.
bool pause(std::chrono::milliseconds ms, const std::atomic<bool>* stop) {
  const clock::time_point until = clock::now() + ms;
  while (clock::now() < until) {
    if (stop && stop->load()) return false;
    std::this_thread::sleep_for(
        std::min<clock::duration>(std::chrono::milliseconds(50), until - clock::now()));
  }
  return !(stop && stop->load());
}

// One download across its tries: whether its host can resume (the strong ETag
// of the first whole answer, given with Accept-Ranges), its size, and how the
// answer of the try in progress went.
class Transfer {
 public:
  Transfer(const std::string& repo, archiveFile& into, const downloadHooks& hooks)
      : repo_(repo), into_(into), hooks_(hooks), meter_(hooks.progress) {}

  // The next try: the rest of the archive when some is held and the host can
  // resume, else the whole (what is held is dropped).
  http::Options request(long silenceSec) {
    from_ = into_.size;
    resuming_ = from_ > 0 && !validator_.empty();
    mismatch_.clear();
    if (from_ > 0 && !resuming_) {
      hooks_.tell(format("The host cannot resume %s: it starts over.", repo_.c_str()));
      into_.restart();
    }
    http::Options o;
    o.silenceSec = silenceSec;
    if (resuming_)
      o.headers = {format("Range: bytes=%llu-", (unsigned long long)from_),
                   "If-Range: " + validator_};
    o.answer = [this](const http::Response& a) { return answer(a); };
    o.tick = [this] { meter_.tick(into_.size, total_); };
    return o;
  }
  // The progress when a try has ended.
  downloadProgress ended() {
    meter_.tick(into_.size, total_, true);
    return meter_.now();
  }
  bool resuming() const { return resuming_; }
  // Why the part the try got cannot go on from the bytes held (a note for the
  // build log when the try resumed, the failure's cause when it did not); empty
  // when it can, or when the answer was no part.
  const std::string& mismatch() const { return mismatch_; }
  // The next try asks for the whole archive.
  void startOver(const std::string& why) {
    hooks_.tell(why);
    validator_.clear();
    into_.restart();
  }

 private:
  // The answer's headers, before its body: whether its body is taken.
  bool answer(const http::Response& a) {
    if (a.code == 206) {
      // A part goes on from the bytes held only when it is the range asked for
      // and of the same archive: a host that ignores If-Range sends the part of
      // whatever it has now, so its ETag must be the strong one of the first
      // answer (a weak one, a date alone or none says nothing of its bytes).
      ContentRange cr = parseContentRange(a.contentRange);
      if (!resuming_)
        mismatch_ = "a part that was not asked for (" + a.status + ")";
      else if (!cr.ok || cr.first != from_)
        mismatch_ = format("The host did not go on from where %s broke off: it starts over.",
                           repo_.c_str());
      else if (a.etag != validator_)
        mismatch_ = format(
            "The host sent the rest of %s without the first answer's ETag (%s): "
            "it starts over.",
            repo_.c_str(), a.etag.empty() ? "none" : a.etag.c_str());
      if (!mismatch_.empty()) return false;
      total_ = cr.total;
      hooks_.tell(format("Resumed %s at %s.", repo_.c_str(), text::sizeText(from_).c_str()));
      return true;
    }
    if (a.code != 200) return true;  // not a body that is used
    if (resuming_)
      hooks_.tell(format("The host sent %s whole again: it starts over.", repo_.c_str()));
    if (into_.size > 0) into_.restart();
    total_ = a.length;
    validator_.clear();
    if (a.acceptRanges && strongTag(a.etag)) validator_ = a.etag;
    return true;
  }

  const std::string& repo_;
  archiveFile& into_;
  const downloadHooks& hooks_;
  Meter meter_;
  std::string validator_;
  int64_t total_ = -1;
  uint64_t from_ = 0;  // bytes held when the try started
  bool resuming_ = false;
  std::string mismatch_;
};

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
  if (!writeErr) size += piece.size();
  return !writeErr;
}

void archiveFile::restart() {
  tempArchives::discard(file);
  file = OutFile();
  size = 0;
}

Error downloadArchive(const std::string& url, const std::string& repo, archiveFile& into,
                      const downloadHooks& hooks, downloadProgress& last) {
  const downloadLimits lim = limits();
  const std::string lead = "downloading " + repo + ": ";
  Transfer t(repo, into, hooks);
  for (int retry = 0;;) {
    Result<http::Response> r = http::get(
        url, t.request(lim.silenceSec),
        [&into](std::string_view piece) { return into.take(piece); }, hooks.stop);
    last = t.ended();
    if (into.createErr) return into.createErr;
    if (into.writeErr) return Error::wrap(lead, into.writeErr);
    const bool body = r.value.code == 200 || r.value.code == 206;
    if (!r.err) {
      if (!t.mismatch().empty()) {
        if (!t.resuming()) return Error::make(lead + t.mismatch());
        t.startOver(t.mismatch());
        continue;
      }
      if (body) return Error();
      if (t.resuming()) {  // a range the host would not serve
        t.startOver(format("The host refused the rest of %s (%s): it starts over.", repo.c_str(),
                           r.value.status.c_str()));
        continue;
      }
      return Error::make(lead + r.value.status);
    }
    const bool stopped = hooks.stop && hooks.stop->load();
    if (!body || stopped || retry >= lim.retries) return body ? Error::wrap(lead, r.err) : r.err;
    const std::chrono::milliseconds wait = lim.backoff * (1 << retry);
    retry++;
    hooks.tell(format("The download of %s broke off after %s (%s); trying again in %s (%d of %d).",
                      repo.c_str(), text::sizeText(into.size).c_str(), r.err.text().c_str(),
                      format("%.1fs", double(wait.count()) / 1000).c_str(), retry, lim.retries));
    if (!pause(wait, hooks.stop)) return Error::wrap(lead, r.err);
  }
}
