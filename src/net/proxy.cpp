#include "net/proxy.h"

#include <cctype>
#include <cstdlib>

#include "net/http.h"
#include "net/http_url.h"

namespace proxy {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string envValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// "[::1]" -> "::1": hosts compare without the brackets of an IPv6 address.
std::string bare(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  return lower(host);
}

// Calls each(entry) for the pieces of list between any of the separators.
template <class F>
void eachEntry(std::string_view list, std::string_view seps, F each) {
  size_t at = 0;
  while (at < list.size()) {
    size_t end = list.find_first_of(seps, at);
    if (end == std::string_view::npos) end = list.size();
    if (end > at && each(list.substr(at, end - at))) return;
    at = end + 1;
  }
}

// '*' matches any run of characters; everything else itself, without case.
bool globMatch(std::string_view pat, std::string_view s) {
  size_t p = 0, i = 0, star = std::string_view::npos, mark = 0;
  while (i < s.size()) {
    if (p < pat.size() && pat[p] == '*') {
      star = p++;
      mark = i;
    } else if (p < pat.size() &&
               std::tolower(static_cast<unsigned char>(pat[p])) ==
                   std::tolower(static_cast<unsigned char>(s[i]))) {
      p++;
      i++;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') p++;
  return p == pat.size();
}

std::string withScheme(std::string_view address) {
  if (address.find("://") != std::string_view::npos) return std::string(address);
  return "http://" + std::string(address);
}

}  // namespace

bool bypassedByEnv(std::string_view host, std::string_view list) {
  const std::string h = bare(host);
  bool hit = false;
  eachEntry(list, ", \t", [&](std::string_view entry) {
    std::string e = lower(entry);
    if (e == "*") return hit = true;
    if (!e.empty() && e.front() == '.') e.erase(0, 1);
    e = bare(e);
    if (e.empty()) return false;
    hit = h == e || (h.size() > e.size() && h.compare(h.size() - e.size(), e.size(), e) == 0 &&
                     h[h.size() - e.size() - 1] == '.');
    return hit;
  });
  return hit;
}

bool bypassedByWindows(std::string_view host, std::string_view list) {
  const std::string h = bare(host);
  bool hit = false;
  eachEntry(list, "; \t\r\n", [&](std::string_view entry) {
    if (lower(entry) == "<local>")
      hit = h.find('.') == std::string::npos && h.find(':') == std::string::npos;
    else
      hit = globMatch(entry, h);
    return hit;
  });
  return hit;
}

std::string pickWindows(std::string_view list, std::string_view scheme) {
  std::string any, named;
  eachEntry(list, "; \t\r\n", [&](std::string_view entry) {
    size_t eq = entry.find('=');
    if (eq == std::string_view::npos) {
      if (any.empty()) any = std::string(entry);
      return false;
    }
    if (lower(entry.substr(0, eq)) == scheme && eq + 1 < entry.size())
      named = std::string(entry.substr(eq + 1));
    return !named.empty();
  });
  const std::string& chosen = named.empty() ? any : named;
  return chosen.empty() ? std::string() : withScheme(chosen);
}

std::string fromEnv(const std::string& url) {
  const http::Address a = http::parseAddress(url);
  if (!a.ok) return "";
  std::string noProxy = envValue("no_proxy");
  if (noProxy.empty()) noProxy = envValue("NO_PROXY");
  if (bypassedByEnv(a.host, noProxy)) return "";
  // Only the lower-case http_proxy: a CGI program's HTTP_PROXY comes from a
  // request's "Proxy:" header, so no tool trusts it.
  std::string p = a.scheme == "https" ? envValue("https_proxy") : envValue("http_proxy");
  if (p.empty() && a.scheme == "https") p = envValue("HTTPS_PROXY");
  if (p.empty()) p = envValue("all_proxy");
  if (p.empty()) p = envValue("ALL_PROXY");
  return p.empty() ? std::string() : withScheme(p);
}

std::string shown(const std::string& proxyUrl) {
  size_t from = proxyUrl.find("://");
  from = from == std::string::npos ? 0 : from + 3;
  size_t hostEnd = proxyUrl.find('/', from);
  size_t at = proxyUrl.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
  if (at == std::string::npos || at < from) return proxyUrl;
  return proxyUrl.substr(0, from) + "***" + proxyUrl.substr(at);
}

std::string logLine() {
  std::string p = forUrl(http::bases().web + "/");
  return "proxy: " + (p.empty() ? std::string("none") : shown(p));
}

}  // namespace proxy
