/*
 * Brings each wish into the catalogs' spelling, then lets langtag::pick look for a catalog, moving
 * to the next wish when there is none.
 */
#include "core/languages.h"

#include "core/language_tag.h"

namespace languages {

std::string normalized(std::string_view tag) {
  tag = tag.substr(0, tag.find_first_of(".@"));
  std::string out;
  size_t part = 0, at = 0;
  for (size_t i = 0; i <= tag.size(); i++) {
    // Runs one step past the end so that the last piece is handled too. Empty pieces are skipped
    // and not counted, so "pt--br" still gives pt_BR.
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
    // Must come before pick, which returns "" for English just as for no match: the wishes en_GB,
    // de would otherwise choose German.
    if (tag == "c" || tag == "posix" || tag == "en" || tag.starts_with("en_")) return "en";
    if (std::string c = langtag::pick(tag, catalogs); !c.empty()) return c;
  }
  return "en";
}

bool rightToLeft(std::string_view tag) {
  const std::string lang = langtag::parse(tag).lang;
  for (std::string_view l : {"ar", "he", "iw", "fa", "ur", "yi", "ps", "sd", "ug", "dv", "ckb"})
    if (lang == l) return true;
  return false;
}

}  // namespace languages
