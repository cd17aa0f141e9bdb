// The all-games catalog.
#include "app/app.h"
#include "core/json_read.h"

using jsonr::json;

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
              d.textField("platform", e.Platform)});
  });
  r.err = d.error();
  if (!r.err && r.value.size() > maxGames)
    r.err = Error::make("the catalog holds " + std::to_string(r.value.size()) +
                        " games; it may hold at most " + std::to_string(maxGames));
  for (size_t i = 0; i < r.value.size() && !r.err; i++) {
    // Appended piece by piece: GCC 12 at -O3 warns of an overlap (-Wrestrict)
    // in operator+ of a one-character literal and a temporary.
    std::string where = "[";
    where += std::to_string(i);
    where += "].title";
    r.err = titleLimit(r.value[i].Title, where);
  }
  return r;
}
