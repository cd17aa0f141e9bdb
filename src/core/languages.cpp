#include "core/languages.h"

#include <algorithm>

namespace languages {

namespace {

std::vector<std::string> parts(const std::string& tag) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = tag.find('_', from)) != std::string::npos; from = at + 1)
    out.push_back(tag.substr(from, at - from));
  out.push_back(tag.substr(from));
  return out;
}

bool has(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// The catalog for Chinese in script or region p (the parts after "zh").
std::string chinese(const std::vector<std::string>& p) {
  for (size_t i = 1; i < p.size(); i++) {
    if (p[i] == "Hant" || p[i] == "TW" || p[i] == "HK" || p[i] == "MO") return "zh_TW";
  }
  return "zh_CN";
}

// The catalog serving one normalized tag, or "".
std::string served(const std::string& tag, const std::vector<std::string>& catalogs) {
  if (has(catalogs, tag)) return tag;
  std::vector<std::string> p = parts(tag);
  if (p[0] == "zh") return has(catalogs, chinese(p)) ? chinese(p) : "";
  if (has(catalogs, p[0])) return p[0];
  // A script and region ("sr_Latn_RS") may still match a catalog of the language and region.
  if (p.size() == 3 && has(catalogs, p[0] + "_" + p[2])) return p[0] + "_" + p[2];
  for (const std::string& c : catalogs) {
    if (c.starts_with(p[0] + "_")) return c;
  }
  return "";
}

}  // namespace

std::string normalized(std::string_view tag) {
  tag = tag.substr(0, tag.find_first_of(".@"));
  std::string out;
  size_t part = 0, at = 0;
  for (size_t i = 0; i <= tag.size(); i++) {
    if (i < tag.size() && tag[i] != '-' && tag[i] != '_') continue;
    std::string p(tag.substr(at, i - at));
    if (!p.empty()) {
      // language in lower case, a four-letter script capitalised, a region in upper case
      for (size_t j = 0; j < p.size(); j++) {
        char c = p[j];
        bool up = part > 0 && (p.size() != 4 || j == 0);
        p[j] =
            up ? char(c >= 'a' && c <= 'z' ? c - 32 : c) : char(c >= 'A' && c <= 'Z' ? c + 32 : c);
      }
      out += (out.empty() ? "" : "_") + p;
      part++;
    }
    at = i + 1;
  }
  return out;
}

std::string choose(const std::vector<std::string>& wished,
                   const std::vector<std::string>& catalogs) {
  for (const std::string& w : wished) {
    std::string tag = normalized(w);
    if (tag.empty()) continue;
    if (tag == "c" || tag == "posix" || tag == "en" || tag.starts_with("en_")) return "en";
    if (std::string c = served(tag, catalogs); !c.empty()) return c;
  }
  return "en";
}

}  // namespace languages
