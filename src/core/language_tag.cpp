/*
 * Splits tags into lower-case parts and compares those, so spelling differences vanish before any
 * choice is made. pick goes through the keys up to three times, from the closest match to the
 * loosest, and returns the key as the caller wrote it.
 */
#include "core/language_tag.h"

#include <cctype>

namespace langtag {
namespace {

std::string lowerAscii(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The region a language's texts are written for first.
std::string mainRegion(const Parts& p) {
  if (p.lang == "pt") return "br";
  if (p.lang == "zh") return script(p) == "hant" ? "tw" : "cn";
  return "";
}

// Uses the script as written, not the one derived from the region, so zh_TW and zh_Hant_TW differ
// here and meet only in pick's last pass.
std::string same(const Parts& p) {
  return p.lang + (p.script.empty() ? "" : "_" + p.script) +
         (p.region.empty() ? "" : "_" + p.region);
}

}  // namespace

Parts parse(std::string_view raw) {
  std::string tag = lowerAscii(std::string(raw.substr(0, raw.find_first_of(".@"))));
  Parts p;
  size_t at = 0;
  // The last piece sets at to size + 1, which ends the loop; an empty tag still yields one empty
  // language.
  for (int i = 0; at <= tag.size(); i++) {
    size_t end = tag.find_first_of("-_", at);
    if (end == std::string::npos) end = tag.size();
    std::string piece = tag.substr(at, end - at);
    if (i == 0)
      p.lang = piece;
    else if (piece.size() == 4 && p.script.empty() && p.region.empty())
      p.script = piece;
    else if (p.region.empty() && (piece.size() == 2 || piece.size() == 3))
      p.region = piece;
    at = end + 1;
  }
  return p;
}

std::string script(const Parts& p) {
  if (p.lang != "zh") return p.script;
  if (!p.script.empty()) return p.script;
  return p.region == "tw" || p.region == "hk" || p.region == "mo" ? "hant" : "hans";
}

std::string pick(const std::string& tag, const std::vector<std::string>& keys) {
  const Parts want = parse(tag);
  if (want.lang.empty() || want.lang == "c" || want.lang == "posix" || want.lang == "en") return "";
  for (const std::string& k : keys)
    if (same(parse(k)) == same(want)) return k;
  for (const std::string& k : keys)
    if (same(parse(k)) == want.lang) return k;
  std::string sibling;
  for (const std::string& k : keys) {
    const Parts p = parse(k);
    if (p.lang != want.lang || script(p) != script(want)) continue;
    // For zh_HK, zh_CN is skipped as hans and zh_TW returned at once as the main region; otherwise
    // the first sibling in key order is kept.
    if (!mainRegion(want).empty() && p.region == mainRegion(want)) return k;
    if (sibling.empty()) sibling = k;
  }
  return sibling;
}

}  // namespace langtag
