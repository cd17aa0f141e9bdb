#include "ui/language_faces.h"

#include <string>

namespace {

// The tag in lower case with "_" between its parts: "zh-Hant-TW" gives "zh_hant_tw".
std::string normal(std::string_view tag) {
  std::string s;
  for (char c : tag) {
    if (c == '.' || c == '@') break;  // a POSIX locale's character set or modifier
    s += c == '-' ? '_' : (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
  }
  return s;
}

// Whether s is the language `lang` alone or with more parts after "_".
bool isLanguage(const std::string& s, std::string_view lang) {
  return s.compare(0, lang.size(), lang) == 0 && (s.size() == lang.size() || s[lang.size()] == '_');
}

bool hasPart(const std::string& s, std::string_view part) {
  size_t at = 0;
  while ((at = s.find('_', at)) != std::string::npos) {
    at++;
    if (s.compare(at, part.size(), part) == 0 &&
        (at + part.size() == s.size() || s[at + part.size()] == '_'))
      return true;
  }
  return false;
}

}  // namespace

region regionOf(std::string_view tag) {
  const std::string s = normal(tag);
  if (isLanguage(s, "ja")) return region::jp;
  if (isLanguage(s, "ko")) return region::kr;
  if (isLanguage(s, "ar")) return region::arabic;
  if (!isLanguage(s, "zh")) return region::none;
  if (hasPart(s, "hans")) return region::sc;
  if (hasPart(s, "hant") || hasPart(s, "tw") || hasPart(s, "hk") || hasPart(s, "mo"))
    return region::tc;
  return region::sc;
}
