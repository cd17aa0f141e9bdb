// The all-games catalog.
#include "app/app.h"
#include "core/json_read.h"
#include "core/language_tag.h"

using jsonr::json;

// Checks run in a fixed order: syntax, shape, number of games, title lengths. Each later one
// counts only while r.err is unset, so the first failure is the one reported; r.value may already
// hold entries by then, so err must be looked at first.
Result<std::vector<entry>> loadCatalog(std::string_view bytes) {
  Result<std::vector<entry>> r;
  auto parsed = jsonr::parse(bytes);
  if (parsed.err) {
    r.err = parsed.err;
    return r;
  }
  jsonr::Decoder d;
  d.list(parsed.value, r.value, "", [&d](const json& v, entry& e, const std::string& w) {
    d.object(v, w,
             {d.textField("repo", e.Repo), d.textField("title", e.Title),
              d.textField("platform", e.Platform),
              {"translations", [&d, &e](const json& x, const std::string& p) {
                 // Flattens each translation object to its title: {"de": {"title": "X"}} ends as
                 // Titles["de"] = "X".
                 d.map(x, e.Titles, p, [&d](const json& t, std::string& title, const std::string& q) {
                   d.object(t, q, {d.textField("title", title)});
                 });
               }}});
  });
  r.err = d.error();
  if (!r.err && r.value.size() > maxGames)
    r.err = Error::make("the catalog holds " + std::to_string(r.value.size()) +
                        " games; it may hold at most " + std::to_string(maxGames));
  // Both loops end at the first title that fails; in the third game it could be named
  // [2].translations.de.title.
  for (size_t i = 0; i < r.value.size() && !r.err; i++) {
    // Appended piece by piece: GCC 12 at -O3 warns of an overlap (-Wrestrict)
    // in operator+ of a one-character literal and a temporary.
    std::string at = "[";
    at += std::to_string(i);
    at += "]";
    r.err = titleLimit(r.value[i].Title, at + ".title");
    for (auto it = r.value[i].Titles.begin(); it != r.value[i].Titles.end() && !r.err; ++it)
      r.err = titleLimit(it->second, at + ".translations." + it->first + ".title");
  }
  return r;
}

entry entry::textsFor(const std::string& tag) const {
  entry e = *this;
  // An absent or empty translation leaves the default Title in place.
  if (const std::string* title = langtag::in(Titles, tag); title && !title->empty()) e.Title = *title;
  return e;
}
