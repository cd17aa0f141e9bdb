// A fake code host for tests: an HTTP server on 127.0.0.1 (a free port) on its
// own thread, serving what a test gives it at the code host's paths:
//   the releases list   /repos/OWNER/NAME/releases
//   a raw manifest      /OWNER/NAME/TAG/launcher/launcher.json
//   a source archive    /OWNER/NAME/archive/REF.zip
// plus any other path, and misbehaviour per path: a status, a redirect, a delay
// before the headers, a stall in the middle of the body, a body cut off, a slow
// body, a body without a length, a body without end; and ranges (Range with
// If-Range) answered as a host that resumes does, or ignored, or with If-Range
// ignored. Every other path answers 404. Requests are counted and recorded.
//
//   FakeHost host;
//   host.releases("quarnvale/x", R"([{"tag_name":"v1","html_url":"https://..."}])");
//   host.archive("quarnvale/x", "abc123", {dirEntry("x-abc/"), fileEntry("x-abc/setup.sh", s,
//   0755)}); http::setBases(host.bases());
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/http.h"
#include "zip_builder.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

class FakeHost {
 public:
  FakeHost();   // listening when it returns
  ~FakeHost();  // slow answers in progress end at once
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  std::string url() const;    // "http://127.0.0.1:PORT"
  http::Bases bases() const;  // all three endpoints on this host

  static std::string releasesPath(const std::string& repo);
  static std::string manifestPath(const std::string& repo, const std::string& tag);
  static std::string archivePath(const std::string& repo, const std::string& ref);

  // Content.
  void serve(const std::string& path, std::string body,
             const std::string& type = "application/octet-stream");
  void releases(const std::string& repo, std::string json);
  void manifest(const std::string& repo, const std::string& tag, std::string json);
  void archive(const std::string& repo, const std::string& ref,
               const std::vector<ZipEntry>& entries);
  // The archive of a folder on disk, its entries under the top folder `top`.
  void archiveDir(const std::string& repo, const std::string& ref, const std::string& folder,
                  const std::string& top);
  // An archive streamed from a file at every request (large archives).
  void archiveFile(const std::string& repo, const std::string& ref, const std::string& file);

  // Behaviour at a path (kept when content is set there later).
  void status(const std::string& path, int code);  // this status, a short body
  void redirect(const std::string& path, const std::string& location, int code = 302);
  void delay(const std::string& path, double seconds);  // before the headers
  void stall(const std::string& path, size_t afterBytes, double seconds);
  // Full length announced, then closed; only the first `times` answers when given.
  void cut(const std::string& path, size_t afterBytes, int times = -1);
  void pace(const std::string& path, size_t bytesPerSecond);  // a slow body
  void noLength(const std::string& path);  // streamed without a Content-Length
  // Answers carry Accept-Ranges: bytes and this ETag (a Last-Modified date when
  // lastModified is set instead). A request with Range "bytes=N-" and an If-Range
  // equal to the validator gets the rest from N (206); a different If-Range gets
  // the whole body (200). With honour false every request gets the whole body.
  void ranges(const std::string& path, const std::string& etag, bool honour = true,
              const std::string& lastModified = "");
  // Partial answers start at this byte whatever was asked (a host that gets ranges wrong).
  void rangeFrom(const std::string& path, size_t offset);
  // A Range request gets its part (206) whatever its If-Range says, with the
  // validator set now (a host that ignores If-Range).
  void ignoreIfRange(const std::string& path);
  // The body is sent again and again without end, without a length, until the
  // client goes.
  void endless(const std::string& path);

  // What was asked.
  struct Seen {
    std::string path;
    std::string target;  // path and query as sent
    std::string userAgent;
    std::string range;    // the Range header, empty when none
    std::string ifRange;  // the If-Range header
  };
  int count(const std::string& path) const;
  int total() const;
  std::vector<Seen> seen() const;
  // Called at the start of every request, on the server's thread.
  void onRequest(std::function<void(const Seen&)> hook);

 private:
  struct Route {
    int code = 404;
    std::string body = "404 page not found";
    std::string type = "text/plain";
    std::string file;  // stream this file instead of body
    std::string location;
    double delay = 0;
    size_t stallAfter = SIZE_MAX;
    double stallFor = 0;
    size_t cutAfter = SIZE_MAX;
    int cutTimes = -1;  // answers still to cut; -1: all
    size_t pace = 0;    // bytes a second; 0: as fast as it goes
    bool noLength = false;
    bool ranges = false;
    bool honourRanges = false;
    std::string etag, lastModified;
    size_t rangeFrom = SIZE_MAX;
    bool ignoreIfRange = false;
    bool endless = false;
  };
  void handle(const httplib::Request& req, httplib::Response& res);
  void send(const Route& r, const Seen& s, httplib::Response& res);
  Route& route(const std::string& path);  // mu_ held
  // Waits for the time or for the host to stop; false when stopping.
  bool pause(double seconds);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mu_;
  std::condition_variable stopCv_;
  bool stopping_ = false;
  std::map<std::string, Route> routes_;
  std::vector<Seen> seen_;
  std::function<void(const Seen&)> hook_;
};
