#include "net/http_url.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>
#include <memory>

#include "core/text.h"

namespace http {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// The part of the parsed address, or nothing when it is absent.
std::unique_ptr<char, decltype(&curl_free)> part(CURLU* u, CURLUPart what) {
  char* p = nullptr;
  if (curl_url_get(u, what, &p, 0) != CURLUE_OK) p = nullptr;
  return {p, &curl_free};
}

// The first octet of a dotted IPv4 address, or -1 when host is not one.
int firstOctet(std::string_view host) {
  int first = -1, parts = 0;
  size_t i = 0;
  while (i <= host.size()) {
    size_t j = host.find('.', i);
    if (j == std::string_view::npos) j = host.size();
    std::string_view num = host.substr(i, j - i);
    int v = 0;
    auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
    if (num.empty() || ec != std::errc() || end != num.data() + num.size() || v > 255) return -1;
    if (parts++ == 0) first = v;
    i = j + 1;
  }
  return parts == 4 ? first : -1;
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
  std::string h = lower(host);
  return h == "localhost" || h == "[::1]" || firstOctet(h) == 127;
}

bool Address::loopbackHTTP() const {
  return ok && scheme == "http" && isLoopbackHost(host);
}

Address parseAddress(std::string_view url) {
  Address a;
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  if (!u || curl_url_set(u.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
    return a;
  auto scheme = part(u.get(), CURLUPART_SCHEME);
  auto host = part(u.get(), CURLUPART_HOST);
  if (!scheme || !host || !*host) return a;
  a.ok = true;
  a.scheme = lower(scheme.get());
  a.host = host.get();
  a.credentials = part(u.get(), CURLUPART_USER) || part(u.get(), CURLUPART_PASSWORD);
  a.queryOrFragment = part(u.get(), CURLUPART_QUERY) || part(u.get(), CURLUPART_FRAGMENT);
  return a;
}

Result<std::string> checkBase(std::string_view var, std::string_view value) {
  Result<std::string> r;
  Address a = parseAddress(value);
  bool safe =
      a.ok && (a.scheme == "https" || a.loopbackHTTP()) && !a.credentials && !a.queryOrFragment;
  if (!safe) {
    r.err = Error::make(std::string(var) + ": \"" + std::string(value) +
                        "\" is not allowed: use an https address, or http to a loopback host");
    return r;
  }
  std::string_view v = value;
  while (v.ends_with('/')) v.remove_suffix(1);
  r.value = std::string(v);
  return r;
}

namespace {

std::string_view trimmed(std::string_view v) {
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() &&
         (v.back() == '\r' || v.back() == '\n' || v.back() == ' ' || v.back() == '\t'))
    v.remove_suffix(1);
  return v;
}

}  // namespace

void parseHeaderLine(std::string_view line, Response& r) {
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  std::string_view name = trimmed(line.substr(0, colon));
  std::string_view value = trimmed(line.substr(colon + 1));
  if (text::equalFold(name, "Content-Length")) {
    long long n = -1;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    r.length = ec == std::errc() && end == value.data() + value.size() && n >= 0 ? n : -1;
  } else if (text::equalFold(name, "Accept-Ranges")) {
    r.acceptRanges = text::equalFold(value, "bytes");
  } else if (text::equalFold(name, "ETag")) {
    r.etag = value;
  } else if (text::equalFold(name, "Content-Range")) {
    r.contentRange = value;
  }
}

void parseStatusLine(std::string_view line, Response& r) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
    line.remove_suffix(1);
  size_t sp = line.find(' ');
  if (sp == std::string_view::npos) return;
  std::string_view rest = line.substr(sp + 1);
  size_t sp2 = rest.find(' ');
  std::string_view code = rest.substr(0, sp2);
  std::string_view reason = sp2 == std::string_view::npos ? "" : rest.substr(sp2 + 1);
  long c = 0;
  auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), c);
  if (ec != std::errc() || end != code.data() + code.size()) return;
  r.code = c;
  if (reason.empty()) reason = reasonPhrase(c);
  r.status = std::string(code);
  if (!reason.empty()) {
    r.status += ' ';
    r.status += reason;
  }
}

std::string_view reasonPhrase(long code) {
  switch (code) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "No Content";
    case 206:
      return "Partial Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 422:
      return "Unprocessable Entity";
    case 429:
      return "Too Many Requests";
    case 451:
      return "Unavailable For Legal Reasons";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "";
  }
}

}  // namespace http
