// The user's Internet Settings through WinHTTP: an automatic-configuration
// script (or automatic detection) first, then the fixed proxy with its bypass
// list, then the environment variables. Answers are kept per scheme and host:
// running a script or detecting one can take seconds.
#include <windows.h>
#include <winhttp.h>

#include <map>
#include <mutex>

#include "core/utf16_windows.h"
#include "net/http_url.h"
#include "net/proxy.h"

namespace proxy {
namespace {

std::string text(const wchar_t* s) {
  return s ? narrow(s, wcslen(s)) : std::string();
}

struct IeConfig {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG c{};
  bool ok = false;
  IeConfig() { ok = WinHttpGetIEProxyConfigForCurrentUser(&c) != FALSE; }
  ~IeConfig() {
    for (LPWSTR s : {c.lpszAutoConfigUrl, c.lpszProxy, c.lpszProxyBypass})
      if (s) GlobalFree(s);
  }
  IeConfig(const IeConfig&) = delete;
  IeConfig& operator=(const IeConfig&) = delete;
};

// What the script says for url: true with *out set ("" direct) when it answered.
bool fromScript(const IeConfig& ie, const std::string& url, const http::Address& a,
                std::string* out) {
  HINTERNET s = WinHttpOpen(L"zemblo-installer", WINHTTP_ACCESS_TYPE_NO_PROXY,
                            WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (!s) return false;
  WINHTTP_AUTOPROXY_OPTIONS o{};
  if (ie.c.lpszAutoConfigUrl) {
    o.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
    o.lpszAutoConfigUrl = ie.c.lpszAutoConfigUrl;
  } else {
    o.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
    o.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  o.fAutoLogonIfChallenged = TRUE;
  WINHTTP_PROXY_INFO info{};
  const std::wstring wurl = widen(url);
  const bool answered = WinHttpGetProxyForUrl(s, wurl.c_str(), &o, &info) != FALSE;
  if (answered) {
    const std::string list = text(info.lpszProxy);
    const bool named = info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && !list.empty();
    *out = named && !bypassedByWindows(a.host, text(info.lpszProxyBypass))
               ? pickWindows(list, a.scheme)
               : std::string();
  }
  if (info.lpszProxy) GlobalFree(info.lpszProxy);
  if (info.lpszProxyBypass) GlobalFree(info.lpszProxyBypass);
  WinHttpCloseHandle(s);
  return answered;
}

std::string fromSettings(const std::string& url) {
  const http::Address a = http::parseAddress(url);
  if (!a.ok) return "";
  IeConfig ie;
  if (ie.ok) {
    std::string viaScript;
    if ((ie.c.fAutoDetect || ie.c.lpszAutoConfigUrl) && fromScript(ie, url, a, &viaScript))
      return viaScript;
    if (ie.c.lpszProxy) {
      if (bypassedByWindows(a.host, text(ie.c.lpszProxyBypass))) return "";
      std::string fixed = pickWindows(text(ie.c.lpszProxy), a.scheme);
      if (!fixed.empty()) return fixed;
    }
  }
  return fromEnv(url);
}

}  // namespace

std::string forUrl(const std::string& url) {
  static std::mutex mu;
  static std::map<std::string, std::string> known;
  const http::Address a = http::parseAddress(url);
  const std::string key = a.scheme + "://" + a.host;
  {
    std::lock_guard<std::mutex> l(mu);
    if (auto it = known.find(key); it != known.end()) return it->second;
  }
  std::string p = fromSettings(url);
  std::lock_guard<std::mutex> l(mu);
  known[key] = p;
  return p;
}

}  // namespace proxy
