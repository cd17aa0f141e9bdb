// Which of a set of language tags serves the player's language: for texts that
// come in several languages beside their own (a manifest's, a catalog's).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace langtag {

// A tag taken apart, in lower case: its language, script ("hant", "hans") and
// region ("pt-BR", "pt_BR.UTF-8" and "pt_BR@euro" give pt, "", br).
struct Parts {
  std::string lang, script, region;
};
Parts parse(std::string_view tag);

// The script of a tag's texts: its own, and for Chinese the region's when the
// tag names none (tw, hk, mo: hant; else hans).
std::string script(const Parts& p);

// The key of keys whose texts serve the language tag (as "de", "pt_BR", "de-AT"
// or "ja_JP.UTF-8"), or "" when none does. Tags compare without letter case,
// '-' and '_' alike, a ".charset" or "@modifier" left out. The order of choice:
// the tag itself; its language alone (de_AT takes de); another region of the
// same language (pt_PT takes pt_BR), its main one first (pt_BR, and for Chinese
// zh_TW or zh_CN, within the same script: zh_HK takes zh_TW, never zh_CN); else
// none. English ("en" and its regions), "C", "POSIX" and "" take none: they are
// served by the texts' own.
std::string pick(const std::string& tag, const std::vector<std::string>& keys);

// The value of m whose key pick chooses for tag; null when none.
template <class T>
const T* in(const std::map<std::string, T>& m, const std::string& tag) {
  std::vector<std::string> keys;
  for (const auto& kv : m) keys.push_back(kv.first);
  const std::string k = pick(tag, keys);
  return k.empty() ? nullptr : &m.at(k);
}

}  // namespace langtag
