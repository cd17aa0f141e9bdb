#include "net/releases.h"

#include <vector>

#include "core/json_read.h"
#include "core/text.h"
#include "net/http.h"
#include "net/http_url.h"

namespace {

using jsonr::json;

// One element of the releases list; other keys of the answer are ignored.
struct releaseRecord {
  std::string Tag;     // "tag_name"
  std::string URL;     // "html_url"
  bool Draft = false;  // "draft"
};

// The releases list decoded leniently: a body that is not a JSON list gives no
// releases, and a value of the wrong type leaves its field empty.
std::vector<releaseRecord> decodeReleases(std::string_view body) {
  std::vector<releaseRecord> list;
  Result<json> parsed = jsonr::parse(body);
  if (parsed.err) return list;
  jsonr::Decoder d;
  d.list(parsed.value, list, "", [&d](const json& v, releaseRecord& r, const std::string& at) {
    d.object(v, at,
             {d.textField("tag_name", r.Tag), d.textField("html_url", r.URL),
              d.booleanField("draft", r.Draft)});
  });
  return list;
}

std::string releasesURL(const std::string& repo) {
  return http::bases().api + "/repos/" + repo + "/releases?per_page=5";
}

// GET with the time-out: the body on 200, else "<url>: <status text>"; an answer
// longer than answerMost (announced or sent) ends there and fails.
Result<std::string> bodyOf(const std::string& url, long timeoutSec) {
  Result<std::string> r;
  std::string body;
  bool tooLarge = false;
  http::Options o;
  o.timeoutSec = timeoutSec;
  o.answer = [&tooLarge](const http::Response& a) {
    tooLarge = a.code == 200 && a.length > static_cast<long long>(answerMost);
    return !tooLarge;
  };
  Result<http::Response> resp = http::get(url, o, [&](std::string_view piece) {
    tooLarge = piece.size() > answerMost - body.size();
    if (!tooLarge) body.append(piece);
    return !tooLarge;
  });
  if (resp.err) {
    r.err = resp.err;
    return r;
  }
  if (resp.value.code != 200) {
    r.err = Error::make(url + ": " + resp.value.status);
    return r;
  }
  if (tooLarge) {
    r.err = Error::make(url + ": the answer is too large");
    return r;
  }
  r.value = std::move(body);
  return r;
}

}  // namespace

Result<std::string> get(const std::string& url) {
  return bodyOf(url, 20);
}

std::pair<std::string, std::string> newer(std::string_view body, const std::string& version) {
  for (const releaseRecord& r : decodeReleases(body)) {
    if (r.Draft) continue;
    if (r.Tag == version) return {};
    return {r.Tag, r.URL};
  }
  return {};
}

std::pair<std::string, std::string> latest(const std::string& repo, const std::string& version) {
  Result<std::string> list = bodyOf(releasesURL(repo), 5);
  if (list.err) return {};
  return newer(list.value, version);
}

Result<releaseInfo> release(const std::string& repo) {
  Result<releaseInfo> r;
  Result<std::string> list = get(releasesURL(repo));
  if (list.err) {
    r.err = list.err;
    return r;
  }
  std::string tag = newer(list.value, "").first;
  if (tag.empty()) {
    r.err = Error::make(repo + " has no release yet");
    return r;
  }
  Result<std::string> body =
      get(http::bases().raw + "/" + repo + "/" + tag + "/launcher/launcher.json");
  if (body.err) {
    r.err = body.err;
    return r;
  }
  Result<manifest> m = loadManifest(body.value);
  r.value.m = std::move(m.value);
  r.value.tag = tag;
  r.err = m.err;
  return r;
}

bool safeURL(const std::string& url) {
  // The text itself must read as a web address: a lenient parser also takes
  // "https:/x", which the system's opener may read otherwise.
  std::string head = text::lower(url.substr(0, 8));
  if (head.rfind("https://", 0) != 0 && head.rfind("http://", 0) != 0) return false;
  return http::parseAddress(url).ok;
}
