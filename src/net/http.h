// HTTP GET on libcurl for the code host: redirects followed (only to https, or to
// loopback http when the base is loopback), certificates verified, a User-Agent
// naming the installer, an optional time-out over the whole exchange, through
// the proxy net/proxy.h chooses for each address.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

namespace http {

// The code host's base addresses, read once at start from ZEMBLO_API_BASE,
// ZEMBLO_RAW_BASE and ZEMBLO_WEB_BASE; any value other than https, or http to a
// loopback host, is an error that names the variable.
struct Bases {
  std::string api = "https://api.github.com";
  std::string raw = "https://raw.githubusercontent.com";
  std::string web = "https://github.com";
};
Error loadBases();          // from the environment; call once at start
const Bases& bases();       // the loaded bases
void setBases(Bases b);     // tests

// In the error of a request whose proxy answered 407 (a proxy that needs a
// password, which the installer does not send).
extern const char* const proxyNeedsPassword;

struct Response {
  long code = 0;            // status code
  std::string status;       // "404 Not Found": code and reason phrase
  // Headers a download looks at; empty (length -1) when the answer has none.
  long long length = -1;     // Content-Length
  bool acceptRanges = false; // Accept-Ranges: bytes
  std::string etag;          // ETag
  std::string contentRange;  // Content-Range
};

// What a request may add to a plain GET.
struct Options {
  long timeoutSec = 0;               // over the whole exchange; 0: none
  long silenceSec = 0;               // fails when nothing arrives for this long; 0: never
  std::vector<std::string> headers;  // extra request headers, "Name: value"
  // Called with the final answer's status and headers before its body (also for
  // an error answer); returning false ends the transfer without an error.
  std::function<bool(const Response&)> answer;
  // Called while the transfer runs: for every piece and at least once a second.
  std::function<void()> tick;
};

// Sends a GET; `body` receives the body in pieces as it arrives (return false to
// stop; the result then has no error). Only a 2xx answer's body is passed on: an
// error answer ends the transfer after its headers, with its code and status.
// Result.value holds the status also when the body breaks off. timeoutSec 0
// means no time-out. `stop`, when raised, aborts the transfer.
Result<Response> get(const std::string& url, long timeoutSec,
                     const std::function<bool(std::string_view)>& body,
                     const std::atomic<bool>* stop = nullptr);
// The same with the options: a transfer silent for silenceSec fails with
// "nothing received for N seconds".
Result<Response> get(const std::string& url, const Options& o,
                     const std::function<bool(std::string_view)>& body,
                     const std::atomic<bool>* stop = nullptr);

}  // namespace http
