// HTTP GET on libcurl for the code host: redirects followed (only to https, or to
// loopback http when the base is loopback), certificates verified, a User-Agent
// naming the installer, an optional time-out over the whole exchange.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "error.h"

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

struct Response {
  long code = 0;            // status code
  std::string status;       // "404 Not Found": code and reason phrase
};

// Sends a GET; `body` receives the body in pieces as it arrives (return false to
// stop; the result then has no error). Only a 2xx answer's body is passed on: an
// error answer ends the transfer after its headers, with its code and status.
// Result.value holds the status also when the body breaks off. timeoutSec 0
// means no time-out. `stop`, when raised, aborts the transfer.
Result<Response> get(const std::string& url, long timeoutSec,
                     const std::function<bool(std::string_view)>& body,
                     const std::atomic<bool>* stop = nullptr);

}  // namespace http
