#include "net/http.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "core/embedded.h"
#include "net/http_url.h"
#include "net/proxy.h"
#include "net/tls_start.h"

namespace http {
namespace {

Bases gBases;

// The host's answer as the header callback sees it, reset by every status line
// so that the last one (after 1xx answers or a proxy's CONNECT) wins.
struct Exchange {
  Response resp;
  const std::function<bool(std::string_view)>* body = nullptr;
  const std::atomic<bool>* stop = nullptr;
  const Options* opts = nullptr;
  bool skipBody = false;  // the answer is not 2xx: its body is not wanted
  bool callerStopped = false;
};

size_t onHeader(char* data, size_t size, size_t n, void* p) {
  auto* x = static_cast<Exchange*>(p);
  std::string_view line(data, size * n);
  if (line.starts_with("HTTP/")) {
    x->resp = Response();
    parseStatusLine(line, x->resp);
  } else if (line == "\r\n" || line == "\n") {
    // The end of an answer's headers: the final one unless it is 1xx or a redirect.
    bool final = x->resp.code >= 200 && !(x->resp.code >= 300 && x->resp.code <= 399);
    if (final && x->opts->answer && !x->opts->answer(x->resp)) {
      x->callerStopped = true;
      return 0;
    }
  } else {
    parseHeaderLine(line, x->resp);
  }
  return size * n;
}

size_t onBody(char* data, size_t size, size_t n, void* p) {
  auto* x = static_cast<Exchange*>(p);
  if (x->resp.code >= 300 && x->resp.code <= 399) return size * n;  // a redirect's: dropped
  if (x->resp.code < 200 || x->resp.code > 299) {
    x->skipBody = true;
    return 0;  // stops the transfer: the body of an error answer is never used
  }
  if (!(*x->body)(std::string_view(data, size * n))) {
    x->callerStopped = true;
    return 0;
  }
  if (x->opts->tick) x->opts->tick();
  return size * n;
}

int onProgress(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* x = static_cast<Exchange*>(p);
  if (x->opts->tick) x->opts->tick();
  return x->stop && x->stop->load() ? 1 : 0;
}

struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Easy = std::unique_ptr<CURL, CurlDeleter>;

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] {
    net::startTls();
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

const std::string& userAgent() {
  static const std::string ua = "zemblo-installer/" + std::string(embedded::version());
  return ua;
}

Error requestError(const std::string& url, std::string_view why) {
  return Error::make("GET " + url + ": " + std::string(why));
}

// Sets up one hop of the exchange. httpToo allows plain http (loopback only,
// checked by the caller for every address).
void setup(CURL* c, const std::string& url, bool httpToo, const std::string& via, Exchange& x,
           char* errbuf) {
  const char* protocols = httpToo ? "http,https" : "https";
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // The proxy is chosen by net/proxy.h, never by curl's own reading of the
  // environment: "" is a direct connection, and no host list of curl's applies.
  curl_easy_setopt(c, CURLOPT_PROXY, via.c_str());
  curl_easy_setopt(c, CURLOPT_NOPROXY, "");
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);  // followed below, hop by hop
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, userAgent().c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);  // a dead peer ends a download without time-out
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 128L * 1024);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &x);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &x);
  // "Less than one byte a second over the time" is curl's nearest to silence.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, x.opts->silenceSec > 0 ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, x.opts->silenceSec);
  if (x.stop || x.opts->tick) {  // otherwise there is nothing for the callback to do
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &x);
  }
}

struct MultiDeleter {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// Runs the transfer, looking at stop every tenth of a second even while the
// connection is silent (the progress callback alone runs about once a second then).
CURLcode perform(CURL* c, const std::atomic<bool>* stop, const std::function<void()>* tick) {
  if (!stop) return curl_easy_perform(c);
  std::unique_ptr<CURLM, MultiDeleter> m(curl_multi_init());
  if (!m) return CURLE_OUT_OF_MEMORY;
  curl_multi_add_handle(m.get(), c);
  CURLcode rc = CURLE_OK;
  for (int running = 1;;) {
    if (curl_multi_perform(m.get(), &running) != CURLM_OK) {
      rc = CURLE_RECV_ERROR;
      break;
    }
    int queued = 0;
    if (CURLMsg* msg = curl_multi_info_read(m.get(), &queued); msg && msg->msg == CURLMSG_DONE) {
      rc = msg->data.result;
      break;
    }
    if (stop->load()) {
      rc = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    if (tick && *tick) (*tick)();
    curl_multi_poll(m.get(), nullptr, 0, 100, nullptr);
  }
  curl_multi_remove_handle(m.get(), c);
  return rc;
}

bool isRedirect(long code) {
  return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

constexpr int maxRedirects = 10;

// Whether the address may be asked: https, or loopback http when plain http is allowed.
bool allowed(const Address& a, bool httpToo) {
  return a.ok && (a.scheme == "https" || (httpToo && a.loopbackHTTP()));
}

using clock = std::chrono::steady_clock;

long msUntil(clock::time_point t) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(t - clock::now()).count());
}

// One request and answer of an exchange that may go through redirects.
struct Hop {
  CURL* c;
  const std::string& at;
  bool httpToo;
  long timeoutMs;  // 0: none
  const std::function<bool(std::string_view)>* body;
  const std::atomic<bool>* stop;
  const Options* opts;
};

// Runs one hop; resp gets the answer's status (also when the body breaks off).
// Errors name url, the address first asked.
Error exchange(const Hop& h, const std::string& url, Response& resp) {
  Exchange x;
  x.body = h.body;
  x.stop = h.stop;
  x.opts = h.opts;
  char errbuf[CURL_ERROR_SIZE] = "";
  const std::string via = proxy::forUrl(h.at);
  setup(h.c, h.at, h.httpToo, via, x, errbuf);
  Slist headers;
  for (const std::string& line : h.opts->headers) {
    curl_slist* more = curl_slist_append(headers.get(), line.c_str());
    if (!more) return requestError(url, "out of memory");
    (void)headers.release();
    headers.reset(more);
  }
  curl_easy_setopt(h.c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h.c, CURLOPT_TIMEOUT_MS, h.timeoutMs);
  CURLcode rc = perform(h.c, h.stop, &h.opts->tick);
  curl_easy_setopt(h.c, CURLOPT_HTTPHEADER, nullptr);
  resp = x.resp;
  long tunnel = 0;  // the proxy's answer to CONNECT
  curl_easy_getinfo(h.c, CURLINFO_HTTP_CONNECTCODE, &tunnel);
  if (!via.empty() && (tunnel == 407 || resp.code == 407))
    return requestError(url, "the proxy " + proxy::shown(via) + " " + proxyNeedsPassword +
                                 " (407); the installer cannot use a proxy that needs one");
  if (rc == CURLE_WRITE_ERROR && (x.skipBody || x.callerStopped)) return Error();
  if (rc == CURLE_ABORTED_BY_CALLBACK) return requestError(url, "stopped");
  if (rc == CURLE_OPERATION_TIMEDOUT && h.timeoutMs == 0 && h.opts->silenceSec > 0)
    return requestError(url,
                        "nothing received for " + std::to_string(h.opts->silenceSec) + " seconds");
  if (rc != CURLE_OK) return requestError(url, *errbuf ? errbuf : curl_easy_strerror(rc));
  return Error();
}

}  // namespace

const char* const proxyNeedsPassword = "asks for a password";

const Bases& bases() {
  return gBases;
}
void setBases(Bases b) {
  gBases = std::move(b);
}

Error loadBases() {
  Bases b;
  struct {
    const char* var;
    std::string* field;
  } vars[] = {
      {"ZEMBLO_API_BASE", &b.api}, {"ZEMBLO_RAW_BASE", &b.raw}, {"ZEMBLO_WEB_BASE", &b.web}};
  for (auto& v : vars) {
    const char* value = std::getenv(v.var);
    if (!value || !*value) continue;
    Result<std::string> base = checkBase(v.var, value);
    if (base.err) return base.err;
    *v.field = base.value;
  }
  gBases = b;
  return Error();
}

Result<Response> get(const std::string& url, long timeoutSec,
                     const std::function<bool(std::string_view)>& body,
                     const std::atomic<bool>* stop) {
  Options o;
  o.timeoutSec = timeoutSec;
  return get(url, o, body, stop);
}

Result<Response> get(const std::string& url, const Options& o,
                     const std::function<bool(std::string_view)>& body,
                     const std::atomic<bool>* stop) {
  const long timeoutSec = o.timeoutSec;
  Result<Response> r;
  globalInit();
  const Address first = parseAddress(url);
  const bool httpToo = first.loopbackHTTP();
  if (!allowed(first, httpToo)) {
    r.err = requestError(url, "only https, or http to a loopback host, is allowed");
    return r;
  }
  Easy c(curl_easy_init());
  if (!c) {
    r.err = requestError(url, "cannot start a transfer");
    return r;
  }
  const auto deadline = clock::now() + std::chrono::seconds(timeoutSec);
  std::string at = url;
  for (int hop = 0;; hop++) {
    long leftMs = timeoutSec > 0 ? msUntil(deadline) : 0;
    if (timeoutSec > 0 && leftMs <= 0) {
      r.err = requestError(url, "time-out reached");
      return r;
    }
    Hop h{c.get(), at, httpToo, leftMs, &body, stop, &o};
    r.err = exchange(h, url, r.value);
    char* next = nullptr;
    curl_easy_getinfo(c.get(), CURLINFO_REDIRECT_URL, &next);
    if (r.err || !isRedirect(r.value.code) || !next) return r;
    if (hop >= maxRedirects) {
      r.err = requestError(url, "stopped after " + std::to_string(maxRedirects) + " redirects");
      return r;
    }
    if (!allowed(parseAddress(next), httpToo)) {
      r.err =
          requestError(url, "redirect to " + std::string(next) +
                                " refused: only https, or http to a loopback host, is followed");
      return r;
    }
    at = next;
  }
}

}  // namespace http
