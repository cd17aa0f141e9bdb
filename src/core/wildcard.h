// Wildcard matching of names and paths: "*" any run of characters within one path
// element, "?" one character, "[...]" a character class with ranges and "^" for
// negation ("\" escapes a character, except on Windows).
#pragma once

#include <string>
#include <vector>

namespace wildcard {

// Whether name matches pattern. A malformed pattern matches nothing and sets *bad.
bool match(const std::string& pattern, const std::string& name, bool* bad = nullptr);
// Whether the pattern holds any wildcard character.
bool hasMeta(const std::string& pattern);
// Every existing path under root that matches the relative pattern, element by
// element, sorted per folder; files and folders alike. root is taken literally (its
// characters are never wildcards). A malformed pattern or an unreadable folder yields
// no matches; only paths inside root are returned (".." cannot leave it).
std::vector<std::string> glob(const std::string& root, const std::string& pattern);

}  // namespace wildcard
