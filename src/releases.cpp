/*
 * Fetches a repository's release list and takes the first entry that is not a draft, relying on
 * the list's order instead of ranking versions. latest() and release() share that choice through
 * newer(). latest() turns every failure into an empty pair, while release() reports it, and
 * otherwise loads the manifest found under the chosen tag.
 */
#include "releases.h"

#include <nlohmann/json.hpp>

#include "http.h"
#include "http_url.h"

namespace {

using json = nlohmann::ordered_json;

// Folds only A to Z, whatever the locale; other bytes must match exactly.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    auto lo = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lo(a[i]) != lo(b[i])) return false;
  }
  return true;
}

// The value of key in the object: the key itself, else the first key that
// differs only in letter case; null when there is none.
const json* member(const json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto exact = obj.find(key);
  if (exact != obj.end()) return &*exact;
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (sameIgnoringCase(it.key(), key)) return &it.value();
  return nullptr;
}

// A missing key or a value of another type gives an empty string, so a mistyped field never makes
// get() throw.
std::string text(const json& obj, std::string_view key) {
  const json* v = member(obj, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

bool flag(const json& obj, std::string_view key) {
  const json* v = member(obj, key);
  return v && v->is_boolean() && v->get<bool>();
}

std::string releasesURL(const std::string& repo) {
  return http::bases().api + "/repos/" + repo + "/releases?per_page=5";
}

}  // namespace

Result<std::string> get(const std::string& url) {
  Result<std::string> r;
  std::string body;
  Result<http::Response> resp = http::get(url, 20, [&body](std::string_view piece) {
    body.append(piece);
    return true;
  });
  if (resp.err) {
    r.err = resp.err;
    return r;
  }
  // The body of any other status is dropped, so an error page is not taken for content.
  if (resp.value.code != 200) {
    r.err = Error::make(url + ": " + resp.value.status);
    return r;
  }
  r.value = std::move(body);
  return r;
}

std::pair<std::string, std::string> newer(std::string_view body, const std::string& version) {
  // With exceptions turned off, malformed JSON comes back as a discarded value.
  json list = json::parse(body, nullptr, false);
  if (list.is_discarded() || !list.is_array()) return {};
  for (const json& rel : list) {
    // A missing flag counts as false. Only drafts are skipped; a pre-release counts like any other
    // release.
    if (flag(rel, "draft")) continue;
    std::string tag = text(rel, "tag_name");
    // The first published entry decides: for version 1.2, a list of 1.3, 1.2 gives 1.3, and a list
    // of 1.2, 1.1 gives nothing.
    if (tag == version) return {};
    return {tag, text(rel, "html_url")};
  }
  return {};
}

std::pair<std::string, std::string> latest(const std::string& repo, const std::string& version) {
  std::string body;
  Result<http::Response> resp = http::get(releasesURL(repo), 5, [&body](std::string_view piece) {
    body.append(piece);
    return true;
  });
  if (resp.err || resp.value.code != 200) return {};
  return newer(body, version);
}

Result<releaseInfo> release(const std::string& repo) {
  Result<releaseInfo> r;
  Result<std::string> list = get(releasesURL(repo));
  if (list.err) {
    r.err = list.err;
    return r;
  }
  // An empty version equals no named tag, so the first published release is returned whatever it
  // is called.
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
  // The value and tag are filled in even when loadManifest() fails, so callers must look at err
  // first.
  r.value.m = std::move(m.value);
  r.value.tag = tag;
  r.err = m.err;
  return r;
}

// Text that parseAddress() cannot take apart is refused, and so is any other scheme, such as file.
bool safeURL(const std::string& url) {
  http::Address a = http::parseAddress(url);
  return a.ok && (a.scheme == "https" || a.scheme == "http");
}
