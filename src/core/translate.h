// The player's language: every text the program shows or writes for the player
// is looked up by its English text, gettext style, in the catalog of the
// language chosen at the first look-up (languages.h: ZEMBLO_LANG, else the
// system's wishes). English is the source and the fallback: a text the catalog
// lacks, or whose translation asks for other arguments than the English text,
// reads in English.
//
//   tr("Ready to play")
//   tr("Step %lld of %lld:  %s", step, steps, text)       // arguments filled here
//   trn("%d game", "%d games", n, n)                       // the form for n
//   N_("Found on this computer")                           // marked, looked up later
//
// Formats take the printf subset of format_args.h, and a translation may number
// its arguments ("%2$s ... %1$s") to put them in its own order. Any thread.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/format_args.h"

// Marks a text for the template without looking it up (a static table's entry,
// looked up with tr where it is shown).
#define N_(english) english

namespace translate {

// The chosen language's tag: "en", or a catalog's tag such as "de" or "pt_BR".
const std::string& language();
// Whether the chosen language is written right to left (Arabic).
bool rightToLeft();
// Chooses the language again from tag alone (a ZEMBLO_LANG value: "" means the
// system's wishes); for tests and start-up. Texts looked up before keep theirs.
void use(std::string_view tag);

// The translation of english, or english itself.
std::string_view lookup(std::string_view english);
// The translation of the form for n, or one (n == 1) or many.
std::string_view lookupPlural(std::string_view one, std::string_view many, uint64_t n);
// format filled with args; when it does not fit them, english filled instead
// (and when that does not either, english as it stands).
std::string fill(std::string_view format, std::string_view english,
                 std::span<const FormatArg> args);

}  // namespace translate

inline std::string tr(const char* english) {
  return std::string(translate::lookup(english));
}

template <class A1, class... A>
std::string tr(const char* english, const A1& arg, const A&... args) {
  const std::array<FormatArg, 1 + sizeof...(A)> a{FormatArg(arg), FormatArg(args)...};
  return translate::fill(translate::lookup(english), english, a);
}

// A text with a number n: the catalog's form for n (its Plural-Forms rule), in
// English one for n == 1 and many otherwise. args fill the format; pass n among
// them where the text shows it.
template <class... A>
std::string trn(const char* one, const char* many, uint64_t n, const A&... args) {
  const std::array<FormatArg, sizeof...(A)> a{FormatArg(args)...};
  return translate::fill(translate::lookupPlural(one, many, n), n == 1 ? one : many, a);
}
