#include "fake_host.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>

FakeHost::FakeHost() : server_(std::make_unique<httplib::Server>()) {
  server_->set_keep_alive_timeout(1);
  server_->Get(".*",
               [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("fake host: cannot bind 127.0.0.1");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() does nothing before the server runs: wait for it.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeHost::~FakeHost() {
  {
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

FakeHost::Route& FakeHost::route(const std::string& path) {
  return routes_[path];
}

void FakeHost::serve(const std::string& path, std::string body, const std::string& type) {
  std::lock_guard<std::mutex> l(mu_);
  Route& r = route(path);
  r.code = 200;
  r.body = std::move(body);
  r.type = type;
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

void FakeHost::stall(const std::string& path, size_t afterBytes, double seconds) {
  std::lock_guard<std::mutex> l(mu_);
  Route& r = route(path);
  r.stallAfter = afterBytes;
  r.stallFor = seconds;
}

void FakeHost::cut(const std::string& path, size_t afterBytes) {
  std::lock_guard<std::mutex> l(mu_);
  route(path).cutAfter = afterBytes;
}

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

bool FakeHost::pause(double seconds) {
  std::unique_lock<std::mutex> l(mu_);
  auto until = std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(seconds));
  stopCv_.wait_until(l, until, [this] { return stopping_; });
  return !stopping_;
}

void FakeHost::handle(const httplib::Request& req, httplib::Response& res) {
  Seen s{req.path, req.target, req.get_header_value("User-Agent")};
  Route r;
  std::function<void(const Seen&)> hook;
  {
    std::lock_guard<std::mutex> l(mu_);
    seen_.push_back(s);
    auto it = routes_.find(req.path);
    if (it != routes_.end()) r = it->second;
    hook = hook_;
  }
  if (hook) hook(s);
  if (r.delay > 0 && !pause(r.delay)) {
    res.status = 503;
    return;
  }
  send(r, res);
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
  b->file.open(file, std::ios::binary | std::ios::ate);
  if (!b->file) return nullptr;
  b->size = size_t(b->file.tellg());
  return b;
}

}  // namespace

void FakeHost::send(const Route& r, httplib::Response& res) {
  res.status = r.code;
  if (!r.location.empty()) res.set_header("Location", r.location);
  std::shared_ptr<Body> body = bodyOf(r.body, r.file);
  if (!body) {
    res.status = 500;
    return;
  }
  auto stalled = std::make_shared<bool>(false);
  res.set_content_provider(
      body->size, r.type, [this, r, body, stalled](size_t offset, size_t, httplib::DataSink& sink) {
        if (offset >= r.cutAfter) return false;  // closes the connection mid-body
        if (offset >= r.stallAfter && !*stalled) {
          *stalled = true;
          if (!pause(r.stallFor)) return false;
        }
        size_t end = std::min({body->size, r.cutAfter, offset + size_t(64 * 1024)});
        if (offset < r.stallAfter) end = std::min(end, r.stallAfter);
        std::string piece = body->read(offset, end - offset);
        return sink.write(piece.data(), piece.size());
      });
}
