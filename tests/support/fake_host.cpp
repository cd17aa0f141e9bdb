/*
 * Answers HTTP requests from a table of routes that tests fill in while the server thread runs. A
 * setter changes one path's route under mu_; handle records each request, copies its route under
 * the same lock, then runs the hook and the delay without it. send works on that copy, so an
 * answer already begun keeps the behaviour it started with. The body goes out in pieces through
 * callbacks, which is where stalls, cuts and pacing happen. Their waits go through pause, which
 * the destructor wakes.
 */
#include "fake_host.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <stdexcept>

FakeHost::FakeHost() : server_(std::make_unique<httplib::Server>()) {
  // An idle kept-alive connection occupies a pool thread, so it is let go after a second.
  server_->set_keep_alive_timeout(1);
  server_->Get(".*",
               [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
  // The port is bound before the thread starts, so url() is valid and port_ needs no lock once the
  // constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("fake host: cannot bind 127.0.0.1");
  // The server's threads are made here, not by the listening thread once it runs:
  // a test that then stops threads from being made (to see a build without one)
  // must find the host serving already.
  auto* pool = new httplib::ThreadPool(CPPHTTPLIB_THREAD_POOL_COUNT);
  server_->new_task_queue = [pool] { return pool; };  // the server owns it from here
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() does nothing before the server runs: wait for it.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: waiting answers are woken first, because the listening thread ends only after
// the pool's threads have finished, and join would otherwise last as long as the longest delay or
// stall.
FakeHost::~FakeHost() {
  {
    // Set under the lock so that a pause between its check of stopping_ and its sleep cannot miss
    // the notification.
    std::lock_guard<std::mutex> l(mu_);
    stopping_ = true;
  }
  stopCv_.notify_all();
  server_->stop();
  thread_.join();
}

std::string FakeHost::url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

http::Bases FakeHost::bases() const {
  return http::Bases{url(), url(), url()};
}

std::string FakeHost::releasesPath(const std::string& repo) {
  return "/repos/" + repo + "/releases";
}
std::string FakeHost::manifestPath(const std::string& repo, const std::string& tag) {
  return "/" + repo + "/" + tag + "/launcher/launcher.json";
}
std::string FakeHost::archivePath(const std::string& repo, const std::string& ref) {
  return "/" + repo + "/archive/" + ref + ".zip";
}

// Makes the route if the path is new, with the 404 defaults: a delay set on a path without content
// delays a 404. The reference stays valid when other paths are added, since map nodes do not move.
FakeHost::Route& FakeHost::route(const std::string& path) {
  return routes_[path];
}

void FakeHost::serve(const std::string& path, std::string body, const std::string& type) {
  std::lock_guard<std::mutex> l(mu_);
  Route& r = route(path);
  r.code = 200;
  r.body = std::move(body);
  r.type = type;
  // A file name would win over the body in bodyOf, so it has to go. Fields such as delay and
  // cutAfter are left as they were.
  r.file.clear();
}

void FakeHost::releases(const std::string& repo, std::string json) {
  serve(releasesPath(repo), std::move(json), "application/json");
}

void FakeHost::manifest(const std::string& repo, const std::string& tag, std::string json) {
  serve(manifestPath(repo, tag), std::move(json), "text/plain");
}

void FakeHost::archive(const std::string& repo, const std::string& ref,
                       const std::vector<ZipEntry>& entries) {
  // The zip is built before serve takes the lock, so a large one does not hold up requests being
  // answered.
  Result<std::string> zip = zipBytes(entries);
  if (zip.err) throw std::runtime_error("fake host: " + zip.err.text());
  serve(archivePath(repo, ref), std::move(zip.value), "application/zip");
}

void FakeHost::archiveDir(const std::string& repo, const std::string& ref,
                          const std::string& folder, const std::string& top) {
  archive(repo, ref, entriesOf(folder, top));
}

void FakeHost::archiveFile(const std::string& repo, const std::string& ref,
                           const std::string& file) {
  std::lock_guard<std::mutex> l(mu_);
  Route& r = route(archivePath(repo, ref));
  r.code = 200;
  r.body.clear();
  r.type = "application/zip";
  // Only the name is kept; the file must still exist when a request comes, or send answers 500.
  r.file = file;
}

void FakeHost::status(const std::string& path, int code) {
  std::lock_guard<std::mutex> l(mu_);
  Route& r = route(path);
  r.code = code;
  r.body = std::to_string(code) + "\n";
  r.type = "text/plain";
  r.file.clear();
}

void FakeHost::redirect(const std::string& path, const std::string& location, int code) {
  std::lock_guard<std::mutex> l(mu_);
  Route& r = route(path);
  r.code = code;
  r.location = location;
  r.body = "redirecting\n";
}

void FakeHost::delay(const std::string& path, double seconds) {
  std::lock_guard<std::mutex> l(mu_);
  route(path).delay = seconds;
}

// afterBytes counts the bytes of the answer, not of the whole body: in a partial answer from byte
// 100, a stall after 50 comes at byte 150 of the body.
void FakeHost::stall(const std::string& path, size_t afterBytes, double seconds) {
  std::lock_guard<std::mutex> l(mu_);
  Route& r = route(path);
  r.stallAfter = afterBytes;
  r.stallFor = seconds;
}

void FakeHost::cut(const std::string& path, size_t afterBytes, int times) {
  std::lock_guard<std::mutex> l(mu_);
  route(path).cutAfter = afterBytes;
  route(path).cutTimes = times;
}

void FakeHost::pace(const std::string& path, size_t bytesPerSecond) {
  std::lock_guard<std::mutex> l(mu_);
  route(path).pace = bytesPerSecond;
}

void FakeHost::noLength(const std::string& path) {
  std::lock_guard<std::mutex> l(mu_);
  route(path).noLength = true;
}

void FakeHost::ranges(const std::string& path, const std::string& etag, bool honour,
                      const std::string& lastModified) {
  std::lock_guard<std::mutex> l(mu_);
  Route& r = route(path);
  r.ranges = true;
  r.honourRanges = honour;
  r.etag = etag;
  r.lastModified = lastModified;
}

// Takes effect only where a request would get a partial answer anyway, so ranges must be set on
// the path too.
void FakeHost::rangeFrom(const std::string& path, size_t offset) {
  std::lock_guard<std::mutex> l(mu_);
  route(path).rangeFrom = offset;
}

void FakeHost::ignoreIfRange(const std::string& path) {
  std::lock_guard<std::mutex> l(mu_);
  route(path).ignoreIfRange = true;
}

// Needs a body held in memory that is not empty; send treats other bodies as usual.
void FakeHost::endless(const std::string& path) {
  std::lock_guard<std::mutex> l(mu_);
  route(path).endless = true;
}

// Compares the path without its query, and includes requests that were answered 404.
int FakeHost::count(const std::string& path) const {
  std::lock_guard<std::mutex> l(mu_);
  int n = 0;
  for (const Seen& s : seen_) n += s.path == path;
  return n;
}

int FakeHost::total() const {
  std::lock_guard<std::mutex> l(mu_);
  return int(seen_.size());
}

std::vector<FakeHost::Seen> FakeHost::seen() const {
  std::lock_guard<std::mutex> l(mu_);
  return seen_;
}

void FakeHost::onRequest(std::function<void(const Seen&)> hook) {
  std::lock_guard<std::mutex> l(mu_);
  hook_ = std::move(hook);
}

// Must be called without mu_, which it takes itself and releases while it waits, so other requests
// go on. With 0 seconds it does not wait and just tells whether the host is stopping.
bool FakeHost::pause(double seconds) {
  std::unique_lock<std::mutex> l(mu_);
  auto until = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(seconds));
  stopCv_.wait_until(l, until, [this] { return stopping_; });
  return !stopping_;
}

void FakeHost::handle(const httplib::Request& req, httplib::Response& res) {
  Seen s{req.path, req.target, req.get_header_value("User-Agent"), req.get_header_value("Range"),
         req.get_header_value("If-Range")};
  // Ranges are this host's own business (send): the server's automatic ones are
  // turned off. The request object is the server's own, not a constant.
  const_cast<httplib::Request&>(req).ranges.clear();
  Route r;
  std::function<void(const Seen&)> hook;
  {
    std::lock_guard<std::mutex> l(mu_);
    seen_.push_back(s);
    auto it = routes_.find(req.path);
    if (it != routes_.end()) {
      r = it->second;
      // The copy in r is taken before the count goes down. With times = 2 the first two answers
      // are cut, and the second request resets cutAfter for the third. The default -1 never
      // reaches 0, so the cuts go on.
      if (it->second.cutTimes > 0) it->second.cutTimes--;
      if (it->second.cutTimes == 0) it->second.cutAfter = SIZE_MAX;
    }
    hook = hook_;
  }
  // Called without the lock, so a hook may call the host's own methods. What it changes at this
  // path applies from the next request, as r is already copied.
  if (hook) hook(s);
  if (r.delay > 0 && !pause(r.delay)) {
    res.status = 503;
    return;
  }
  send(r, s, res);
}

namespace {

// A body read in pieces: from memory, or from a file at every request.
struct Body {
  size_t size = 0;
  std::string text;
  std::ifstream file;
  std::string read(size_t offset, size_t n) {
    if (!file.is_open()) return text.substr(offset, n);
    std::string buf(n, '\0');
    file.seekg(std::streamoff(offset));
    file.read(buf.data(), std::streamsize(n));
    // Keeps only what was really read, should the file have become shorter since it was opened.
    buf.resize(size_t(file.gcount()));
    return buf;
  }
};

std::shared_ptr<Body> bodyOf(const std::string& text, const std::string& file) {
  auto b = std::make_shared<Body>();
  if (file.empty()) {
    b->text = text;
    b->size = text.size();
    return b;
  }
  // Opened at its end so that tellg gives the size; read seeks before each piece.
  b->file.open(file, std::ios::binary | std::ios::ate);
  if (!b->file) return nullptr;
  b->size = size_t(b->file.tellg());
  return b;
}

}  // namespace

namespace {

// The first byte of a "bytes=N-" range; SIZE_MAX for anything else.
size_t rangeStart(const std::string& range) {
  if (!range.starts_with("bytes=") || !range.ends_with("-")) return SIZE_MAX;
  try {
    // The 7 is "bytes=" plus the final "-": "bytes=5-" has 8 characters, which leaves one digit,
    // "5". For "bytes=-" nothing is left, stoull throws and the result is SIZE_MAX.
    return size_t(std::stoull(range.substr(6, range.size() - 7)));
  } catch (...) {
    return SIZE_MAX;
  }
}

}  // namespace

void FakeHost::send(const Route& r, const Seen& s, httplib::Response& res) {
  res.status = r.code;
  if (!r.location.empty()) res.set_header("Location", r.location);
  std::shared_ptr<Body> body = bodyOf(r.body, r.file);
  if (!body) {
    res.status = 500;
    return;
  }
  size_t from = 0;  // the first byte sent
  if (r.ranges && r.code == 200) {
    res.set_header("Accept-Ranges", "bytes");
    if (!r.etag.empty()) res.set_header("ETag", r.etag);
    if (!r.lastModified.empty()) res.set_header("Last-Modified", r.lastModified);
    const std::string& validator = r.etag.empty() ? r.lastModified : r.etag;
    size_t asked = rangeStart(s.range);
    // SIZE_MAX from rangeStart fails the size test, so a missing or unreadable range gets the
    // whole body with 200, as does one that starts at or past the end.
    if (r.honourRanges && asked < body->size && (s.ifRange == validator || r.ignoreIfRange)) {
      from = r.rangeFrom != SIZE_MAX ? r.rangeFrom : asked;
      res.status = 206;
      // The last position is inclusive: 10 bytes asked from 4 give "bytes 4-9/10", and 6 bytes
      // follow.
      res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" +
                                          std::to_string(body->size - 1) + "/" +
                                          std::to_string(body->size));
    }
  }
  // An empty text would keep the loop below from ever ending.
  if (r.endless && !body->text.empty()) {
    auto piece = std::make_shared<std::string>();
    while (piece->size() < 64 * 1024) *piece += body->text;
    res.set_chunked_content_provider(r.type, [this, piece](size_t, httplib::DataSink& sink) {
      // pause(0) is the check that ends this stream when the host is destroyed while a client
      // still reads.
      return pause(0) && sink.write(piece->data(), piece->size());
    });
    return;
  }
  // Shared because the callbacks are copied and called again for each piece: the stall must happen
  // once per answer.
  auto stalled = std::make_shared<bool>(false);
  // The piece of this answer's body at offset (counted from `from`), or none
  // when the connection is to close here.
  auto piece = [this, r, body, stalled, from](size_t offset) -> std::optional<std::string> {
    if (offset >= r.cutAfter) return std::nullopt;  // closes the connection mid-body
    if (offset >= r.stallAfter && !*stalled) {
      *stalled = true;
      if (!pause(r.stallFor)) return std::nullopt;
    }
    // A paced body goes out in tenths of a second: 1000 bytes a second means 100 bytes per piece.
    // At least one byte is sent each time, so the slowest real pace is 10 bytes a second.
    size_t most = r.pace ? std::max<size_t>(r.pace / 10, 1) : 64 * 1024;
    // A piece ends exactly at a cut or stall, so that the next call starts there and acts on it.
    // With 100 bytes, a stall at 30 and a cut at 50, the pieces are 0 to 30, then after the wait
    // 30 to 50, then none.
    size_t end = std::min({body->size - from, r.cutAfter, offset + most});
    if (offset < r.stallAfter) end = std::min(end, r.stallAfter);
    if (r.pace && !pause(0.1)) return std::nullopt;
    return body->read(from + offset, end - offset);
  };
  if (r.noLength) {
    auto sent = std::make_shared<size_t>(0);
    // The count is kept in sent, relative to from like the offsets of piece. Reaching the size
    // ends the body properly with done(); a cut returns false instead, so the client sees an
    // unfinished body.
    res.set_chunked_content_provider(
        r.type, [piece, sent, size = body->size - from](size_t, httplib::DataSink& sink) {
          if (*sent >= size) {
            sink.done();
            return true;
          }
          std::optional<std::string> bytes = piece(*sent);
          if (!bytes) return false;
          *sent += bytes->size();
          return sink.write(bytes->data(), bytes->size());
        });
    return;
  }
  // Announces the full remaining length even when a cut will come earlier, which lets the client
  // notice the loss. The server calls again with a higher offset until that length is sent or
  // false is returned.
  res.set_content_provider(body->size - from, r.type,
                           [piece](size_t offset, size_t, httplib::DataSink& sink) {
                             std::optional<std::string> bytes = piece(offset);
                             return bytes && sink.write(bytes->data(), bytes->size());
                           });
}
