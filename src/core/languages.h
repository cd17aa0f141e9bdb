// Which language the player reads: the system's list of wished languages, the
// first that has a catalog, with the regional fallbacks a reader expects.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace languages {

// The languages the system wishes for, most wanted first, as the system writes
// them ("de_DE.UTF-8", "pt-BR", "C"). Linux: as gettext reads the environment:
// the first set of LC_ALL, LC_MESSAGES and LANG is the locale; unless it is C or
// POSIX (or none is set), the colon list LANGUAGE comes before it. Windows: the
// user's preferred UI languages (GetUserPreferredUILanguages).
std::vector<std::string> wished();

// A tag in the catalogs' form: "pt_BR" for "pt-br", "pt_BR.UTF-8" or
// "pt_BR@euro"; a script subtag stays ("zh_Hant_TW"); "" for an empty one.
std::string normalized(std::string_view tag);

// The first wished language that one of the catalogs (tags like "de", "pt_BR",
// "zh_TW") serves, or "en". A tag is served by its own catalog, else by its
// language's ("de" for "de_AT"), else by a region's of the same language
// ("pt_BR" for "pt_PT"); Chinese goes by script and region: Traditional
// (zh_Hant, TW, HK, MO) to zh_TW, the rest (zh, zh_Hans, CN, SG) to zh_CN.
// English ("en", "en_GB"), C or POSIX chooses English and ends the search.
std::string choose(const std::vector<std::string>& wished,
                   const std::vector<std::string>& catalogs);

// Whether a language is written right to left (Arabic, Hebrew, Persian, Urdu):
// its screens are mirrored.
bool rightToLeft(std::string_view tag);

}  // namespace languages
