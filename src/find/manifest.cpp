/*
 * Decodes a project's JSON manifest into a manifest record and answers questions about the game
 * folder from it. loadManifest parses the bytes, walks the tree with one Decoder through the
 * nested decode functions, then applies the title and choice limits. The methods work on the
 * loaded record and leave it unchanged; textsFor gives back a translated copy. isGame, hasFile and
 * fileFor share the pattern rules: "|" separates alternatives, and an alternative with wildcard
 * characters is matched against the folder's listing.
 */
#include "find/manifest.h"

#include <algorithm>

#include "core/json_read.h"
#include "core/language_tag.h"
#include "core/paths.h"
#include "core/text.h"
#include "core/translate.h"
#include "core/wildcard.h"

using jsonr::Decoder;
using jsonr::json;

namespace {

// Accepts both letter cases, because decodeVersionFile lowers the digits afterwards.
bool isSha256(const std::string& s) {
  return s.size() == 64 && s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Here and in the functions below, w is the key path of v; the decoder passes each nested callback
// the path of its own value, so that an error can name the exact place.
void decodeVersionFile(Decoder& d, const json& v, versionFile& f, const std::string& w) {
  d.object(v, w,
           {d.textField("path", f.Path),
            {"sha256",
             [&](const json& x, const std::string& p) {
               d.text(x, f.Sha256, p);
               // Only a string is tested for its digits; a value of another type is left to d.text
               // above.
               if (x.is_string() && !isSha256(f.Sha256))
                 d.invalid(p, "is not 64 hexadecimal digits");
               // checkCopy compares hashes as plain strings, so the letter case has to be settled
               // here.
               f.Sha256 = text::lower(f.Sha256);
             }},
            {"size", [&](const json& x, const std::string& p) { d.count(x, f.Size, p); }}});
}

void decodeVersion(Decoder& d, const json& v, version& ver, const std::string& w) {
  d.object(v, w,
           {d.textField("label", ver.Label),
            {"files",
             [&](const json& x, const std::string& p) {
               d.list(x, ver.Files, p, [&](const json& e, versionFile& f, const std::string& q) {
                 decodeVersionFile(d, e, f, q);
               });
             }},
            d.booleanField("supported", ver.Supported), d.textField("note", ver.Note)});
}

void decodeGame(Decoder& d, const json& v, gameInfo& g, const std::string& w) {
  d.object(v, w,
           {d.textField("name", g.Name), d.textsField("files", g.Files),
            d.textField("steam", g.Steam), d.textsField("registry", g.Registry),
            {"versions", [&](const json& x, const std::string& p) {
               d.list(x, g.Versions, p, [&](const json& e, version& ver, const std::string& q) {
                 decodeVersion(d, e, ver, q);
               });
             }}});
}

void decodeSource(Decoder& d, const json& v, source& s, const std::string& w) {
  d.object(v, w,
           {d.textField("repo", s.Repo), d.textField("ref", s.Ref), d.textField("dir", s.Dir)});
}

void decodeChoice(Decoder& d, const json& v, choice& c, const std::string& w) {
  d.object(v, w,
           {d.textField("id", c.ID), d.textField("label", c.Label), d.textField("note", c.Note)});
}

void decodeTranslation(Decoder& d, const json& v, translation& t, const std::string& w) {
  d.object(
      v, w,
      {d.textField("title", t.Title),
       {"note",
        [&](const json& x, const std::string& p) {
          d.map(x, t.Note, p,
                [&](const json& e, std::string& s, const std::string& q) { d.text(e, s, q); });
        }},
       d.textField("name", t.Name),
       {"choices", [&](const json& x, const std::string& p) {
          d.map(x, t.Choices, p, [&](const json& e, choiceTexts& c, const std::string& q) {
            d.object(e, q, {d.textField("label", c.Label), d.textField("note", c.Note)});
          });
        }}});
}

// The first translated title beyond the limit, by its key path.
Error translatedTitleLimit(const manifest& m) {
  // The map iterates in tag order, so with several overlong titles the first tag in that order is
  // reported, not the first in the manifest's text.
  for (const auto& [tag, t] : m.Translations)
    if (Error e = titleLimit(t.Title, "translations." + tag + ".title")) return e;
  return Error();
}

}  // namespace

Result<manifest> loadManifest(std::string_view bytes) {
  Result<manifest> r;
  auto parsed = jsonr::parse(bytes);
  // Text that does not parse gives the error with an untouched, empty manifest; every later error
  // leaves the decoded fields in r.value.
  if (parsed.err) {
    r.err = parsed.err;
    return r;
  }
  Decoder d;
  manifest& m = r.value;
  d.object(parsed.value, "",
           {d.textField("title", m.Title),
            d.textField("repo", m.Repo),
            d.textField("accent", m.Accent),
            {"note",
             [&](const json& x, const std::string& p) {
               d.map(x, m.Note, p,
                     [&](const json& e, std::string& s, const std::string& w) { d.text(e, s, w); });
             }},
            {"game", [&](const json& x, const std::string& p) { decodeGame(d, x, m.Game, p); }},
            {"sources",
             [&](const json& x, const std::string& p) {
               d.list(x, m.Sources, p, [&](const json& e, source& s, const std::string& w) {
                 decodeSource(d, e, s, w);
               });
             }},
            {"setup",
             [&](const json& x, const std::string& p) {
               d.map(x, m.Setup, p,
                     [&](const json& e, std::vector<std::string>& s, const std::string& w) {
                       d.texts(e, s, w);
                     });
             }},
            d.textField("play", m.Play),
            {"choices",
             [&](const json& x, const std::string& p) {
               d.list(x, m.Choices, p, [&](const json& e, choice& c, const std::string& w) {
                 decodeChoice(d, e, c, w);
               });
             }},
            {"translations", [&](const json& x, const std::string& p) {
               d.map(x, m.Translations, p,
                     [&](const json& e, translation& t, const std::string& w) {
                       decodeTranslation(d, e, t, w);
                     });
             }}});
  // Each check below runs only while there is no error yet, so a decoding error takes precedence
  // over a limit.
  r.err = d.error();
  if (!r.err) r.err = titleLimit(m.Title, "title");
  if (!r.err) r.err = translatedTitleLimit(m);
  // Exactly maxChoices (256) passes; 257 is refused.
  if (!r.err && m.Choices.size() > maxChoices)
    r.err = Error::make("\"choices\" holds " + std::to_string(m.Choices.size()) +
                        " targets; a manifest may offer at most " + std::to_string(maxChoices));
  return r;
}

Error titleLimit(const std::string& title, const std::string& where) {
  // The byte count settles short titles without decoding them. A title of 120 two-byte letters has
  // 240 bytes and gets past this line, but counts as 120 characters below and is accepted.
  if (title.size() <= maxTitle) return Error();  // a character takes a byte at least
  size_t n = text::codepoints(title).size();
  if (n <= maxTitle) return Error();
  return Error::make("\"" + where + "\" is " + std::to_string(n) +
                     " characters long; a title may have at most " + std::to_string(maxTitle));
}

manifest manifest::textsFor(const std::string& tag) const {
  const translation* in = langtag::in(Translations, tag);
  if (!in) return *this;
  const translation& t = *in;
  manifest m = *this;
  // An empty translation keeps the manifest's own text, so a partly translated manifest never
  // shows blanks in place of it.
  auto take = [](std::string& own, const std::string& translated) {
    if (!translated.empty()) own = translated;
  };
  take(m.Title, t.Title);
  take(m.Game.Name, t.Name);
  // Stored under osKey even when the translation had it under "default": perOS looks at osKey
  // first, so an own note for this system would otherwise hide the translated one.
  if (std::string note = perOS(t.Note); !note.empty()) m.Note[osKey] = note;
  for (choice& c : m.Choices) {
    // Translations are matched by ID, which itself stays as it is, so picked gives the same IDs in
    // every language. Texts for an ID that no choice has are ignored.
    auto it = t.Choices.find(c.ID);
    if (it == t.Choices.end()) continue;
    take(c.Label, it->second.Label);
    take(c.Note, it->second.Note);
  }
  return m;
}

// Trailing slashes do not count: "owner/name/" gives "name". Both "" and "///" leave r empty, so
// Repo itself is tested first to tell them apart: "." for the former, "/" for the latter.
std::string manifest::name() const {
  std::string r = Repo;
  while (!r.empty() && r.back() == '/') r.pop_back();
  if (Repo.empty()) return ".";
  if (r.empty()) return "/";
  size_t i = r.rfind('/');
  return i == std::string::npos ? r : r.substr(i + 1);
}

// Walks Choices rather than ticked, which gives manifest order and drops ticked IDs that the
// manifest does not have.
std::vector<std::string> manifest::picked(const std::vector<std::string>& ticked) const {
  std::vector<std::string> ids;
  for (const choice& c : Choices) {
    bool tick = std::find(ticked.begin(), ticked.end(), c.ID) != ticked.end();
    if (tick && std::find(ids.begin(), ids.end(), c.ID) == ids.end()) ids.push_back(c.ID);
  }
  return ids;
}

namespace {

// Splits at each "|" and keeps empty pieces: "a|b" gives "a" and "b", "a|" gives "a" and "". The
// result has at least one element, even for an empty pattern.
std::vector<std::string> alternatives(const std::string& pattern) {
  std::vector<std::string> alts;
  size_t i = 0;
  for (;;) {
    size_t j = pattern.find('|', i);
    alts.push_back(pattern.substr(i, j == std::string::npos ? std::string::npos : j - i));
    if (j == std::string::npos) return alts;
    i = j + 1;
  }
}

// The items joined pair by pair with the format pair ("%s or %s"): "a or b or c".
std::string joinPairs(const std::vector<std::string>& items, const char* pair) {
  // Folds from the left: for a, b, c the first round makes "a or b", which is then the first %s of
  // the next. No items give an empty text, a single one is returned without the format.
  std::string out = items.empty() ? "" : items[0];
  for (size_t i = 1; i < items.size(); i++) out = tr(pair, out, items[i]);
  return out;
}

}  // namespace

std::string manifest::filesText() const {
  std::vector<std::string> parts;
  for (const std::string& f : Game.Files) {
    std::vector<std::string> kept, seen;
    for (const std::string& a : alternatives(f)) {
      // Names that differ only in letter case are shown once, in the first spelling:
      // "GAME.EXE|game.exe|play.exe" becomes "GAME.EXE or play.exe". The list of seen names starts
      // afresh for each pattern.
      std::string low = text::lower(a);
      if (std::find(seen.begin(), seen.end(), low) != seen.end()) continue;
      seen.push_back(low);
      kept.push_back(a);
    }
    // TRANSLATORS: joins two names of the same game file, of which either will do
    // ("GAME.EXE or game.exe"); the first %s may itself be such a list.
    parts.push_back(joinPairs(kept, N_("%s or %s")));
  }
  // TRANSLATORS: joins the game files a folder must hold ("GAME.EXE and DATA.PAK"); either
  // %s may be a list made with "%s or %s", the first also one made with this text.
  return joinPairs(parts, N_("%s and %s"));
}

// Every pattern must be met, each by any one of its alternatives. Without patterns, any non-empty
// dir passes.
bool manifest::isGame(const std::string& dir) const {
  if (dir.empty()) return false;
  for (const std::string& f : Game.Files)
    if (!hasFile(dir, f)) return false;
  return true;
}

namespace {

bool isWildcard(const std::string& a) {
  return a.find_first_of("*?[") != std::string::npos;
}

// The first of the names (sorted) that the wildcard alternative matches,
// without regard to letter case, and that is no folder; empty when none does.
std::string firstMatch(const std::string& dir, const std::vector<std::string>& names,
                       const std::string& alternative) {
  // Both sides are lowered for the match, but the name is returned as the folder spells it:
  // "*.pak" over "Data.PAK" and "zz.pak" gives "Data.PAK". "First" relies on the order of names,
  // which is not sorted here.
  std::string pat = text::lower(alternative);
  for (const std::string& n : names)
    if (wildcard::match(pat, text::lower(n)) && !paths::isDir(paths::join(dir, n))) return n;
  return {};
}

}  // namespace

bool hasFile(const std::string& dir, const std::string& f) {
  std::vector<std::string> names;  // the folder's entries, listed once when a pattern needs them
  bool listed = false;
  for (const std::string& a : alternatives(f)) {
    if (!isWildcard(a)) {
      if (paths::fileExists(paths::join(dir, a))) return true;
      continue;
    }
    // A flag rather than names.empty(), so that an empty folder is not listed again for each
    // further wildcard.
    if (!listed) {
      names = paths::list(dir);
      listed = true;
    }
    if (!firstMatch(dir, names, a).empty()) return true;
  }
  return false;
}

// Takes a single alternative and does not split at "|". Each wildcard call lists the folder anew.
// An empty result is what checkCopy takes as a file that is missing.
std::string fileFor(const std::string& dir, const std::string& alternative) {
  if (!isWildcard(alternative)) return alternative;
  return firstMatch(dir, paths::list(dir), alternative);
}
