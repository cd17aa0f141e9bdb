/*
 * Builds the wish list from the environment, with the locale itself as the last resort after
 * LANGUAGE.
 */
#include <cstdlib>

#include "core/languages.h"

namespace languages {

std::vector<std::string> wished() {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // A variable set to an empty text counts as unset, so the search goes on.
    if (locale = env(name); !locale.empty()) break;
  }
  std::string base = normalized(locale);
  if (base.empty() || base == "c" || base == "posix") return {"C"};
  std::vector<std::string> out;
  std::string list = env("LANGUAGE");
  for (size_t from = 0; from <= list.size();) {
    size_t at = list.find(':', from);
    if (at == std::string::npos) at = list.size();
    // Skips empty entries: "::ja::" adds only ja.
    if (at > from) out.push_back(list.substr(from, at - from));
    from = at + 1;
  }
  out.push_back(locale);
  return out;
}

}  // namespace languages
