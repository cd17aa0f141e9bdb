/*
 * Checks how JSON text becomes a manifest and what that manifest then answers about itself. The
 * loading tests pass literal or generated JSON to loadManifest and look at both halves of the
 * result, because a value of the wrong type sets err and still leaves other decoded fields in
 * value. The remaining tests fill a manifest by hand or load one, then ask it for file matches,
 * names, picked choices and texts in another language. The helpers sized() and translated()
 * assemble JSON for the tests below them, and the last test runs the same calls on the embedded
 * manifest.
 */
#include "find/manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/embedded.h"
#include "test_env.h"

// A wrong type sets err but keeps what did decode: "choices" given as a text still leaves the
// title "B". Malformed JSON such as the cut-off {"title":"C", leaves the title empty, although it
// stood before the break. Keys match in any letter case, unknown keys are skipped and null counts
// as absent. Where "TITLE" and "title" both occur, the exact spelling, here also the later one, is
// kept.
TEST(LoadManifest, DecodesLenientlyAndReportsWrongTypes) {
  struct Case {
    const char* json;
    bool wantErr;
    const char* title;
    size_t choices;
  } cases[] = {
      {R"({"title":"A","choices":[{"id":"x"}]})", false, "A", 1},
      {R"({"Title":"Capital","extra":{"deep":[1,2]}})", false, "Capital", 0},
      {R"({"TITLE":"upper","title":"exact"})", false, "exact", 0},
      {R"({"title":null,"choices":null})", false, "", 0},
      {R"({"title":"B","choices":"not a list"})", true, "B", 0},
      {R"({"title":5})", true, "", 0},
      {R"({"title":"C",)", true, "", 0},
      {R"([1,2])", true, "", 0},
  };
  for (const Case& c : cases) {
    auto r = loadManifest(c.json);
    EXPECT_EQ(bool(r.err), c.wantErr) << c.json << " -> " << r.err.text();
    EXPECT_EQ(r.value.Title, c.title) << c.json;
    EXPECT_EQ(r.value.Choices.size(), c.choices) << c.json;
  }
}

TEST(LoadManifest, ReadsEveryField) {
  auto r = loadManifest(R"({
    "title":"T","repo":"quarnvale/thing","accent":"#112233",
    "note":{"windows":"w","default":"d"},
    "game":{"name":"N","files":["a.exe|A.EXE","*.pak"],"steam":"S","registry":["HKCU\\X\\Y"]},
    "sources":[{"repo":"o/r","ref":"main","dir":"lib"}],
    "setup":{"default":["sh","setup.sh","{game}"]},
    "play":"* (zemblo).*",
    "choices":[{"id":"a","label":"L","note":"n"}]})");
  ASSERT_FALSE(r.err) << r.err.text();
  const manifest& m = r.value;
  // Neighbouring fields hold different values, so one decoded into the wrong member fails its
  // comparison. The lookups with at() throw on a missing entry, which also fails the test.
  EXPECT_EQ(m.Repo, "quarnvale/thing");
  EXPECT_EQ(m.Note.at("windows"), "w");
  EXPECT_EQ(m.Game.Files.size(), 2u);
  // The raw JSON above has two backslashes for each separator, which the JSON reader turns into
  // one. This ordinary literal escapes them once more for C++, so both sides mean HKCU\X\Y.
  EXPECT_EQ(m.Game.Registry.at(0), "HKCU\\X\\Y");
  EXPECT_EQ(m.Sources.at(0).Dir, "lib");
  EXPECT_EQ(m.Setup.at("default").at(2), "{game}");
  EXPECT_EQ(m.Choices.at(0).Note, "n");
  // The name comes from the last part of "repo", not from the title "T" or the game's name "N".
  EXPECT_EQ(m.name(), "thing");
}

// The digests are joined in at run time: each )" ends a raw literal, the 64-character string
// follows and R"( opens the next literal. The first half reads a full list of versions with its
// defaults; the second puts one file entry at a time into a single version and checks the error.
TEST(LoadManifest, KnownVersions) {
  const std::string a64(64, 'a');
  auto r = loadManifest(R"({"game":{"versions":[
    {"label":"Steam, 1.2","files":[{"path":"game.exe","sha256":")" + std::string(64, 'A') +
                        R"(","size":1234},{"path":"*.pak","sha256":")" + a64 + R"("}]},
    {"label":"Demo","files":[],"supported":false,"note":"No second act."}]}})");
  ASSERT_FALSE(r.err) << r.err.text();
  const std::vector<version>& vs = r.value.Game.Versions;
  // Stops on a wrong count, because vs[0] and vs[1] below are unchecked accesses.
  ASSERT_EQ(vs.size(), 2u);
  EXPECT_EQ(vs[0].Label, "Steam, 1.2");
  EXPECT_TRUE(vs[0].Supported);  // when not said
  EXPECT_EQ(vs[0].Files.at(0).Sha256, a64);  // compared in lower case
  EXPECT_EQ(vs[0].Files.at(0).Size, 1234u);
  EXPECT_EQ(vs[0].Files.at(1).Path, "*.pak");
  EXPECT_FALSE(vs[0].Files.at(1).Size);
  EXPECT_FALSE(vs[1].Supported);
  EXPECT_EQ(vs[1].Note, "No second act.");
  // A game without "versions" is no error and gives an empty list.
  EXPECT_TRUE(loadManifest(R"({"game":{"name":"N"}})").value.Game.Versions.empty());

  // a64.substr(1) has 63 digits and fails on its length. Adding "g" brings it back to 64
  // characters, so that case can fail only on the digit itself. A size has to be a JSON number,
  // whole and not negative: -1, 1.5 and the text "12" are all refused with the same message.
  struct {
    std::string file;
    const char* error;  // empty: none
  } cases[] = {
      {R"({"path":"a","sha256":")" + a64 + R"("})", ""},
      {R"({"path":"a","sha256":")" + a64.substr(1) + R"("})",
       "\"game.versions[0].files[0].sha256\" is not 64 hexadecimal digits"},
      {R"({"path":"a","sha256":")" + a64.substr(1) + R"(g"})", "is not 64 hexadecimal digits"},
      {R"({"path":"a","sha256":5})", "cannot read a number as a text"},
      {R"({"path":"a","sha256":")" + a64 + R"(","size":-1})", "whole number of 0 or more"},
      {R"({"path":"a","sha256":")" + a64 + R"(","size":1.5})", "whole number of 0 or more"},
      {R"({"path":"a","sha256":")" + a64 + R"(","size":"12"})", "whole number of 0 or more"},
  };
  for (auto& c : cases) {
    // The case becomes file 0 of version 0, which is where the indexes in the expected path
    // "game.versions[0].files[0].sha256" come from.
    auto got = loadManifest(R"({"game":{"versions":[{"label":"L","files":[)" + c.file + "]}]}}");
    if (!*c.error) {
      EXPECT_FALSE(got.err) << c.file << ": " << got.err.text();
      continue;
    }
    ASSERT_TRUE(got.err) << c.file;
    // The expected text is only searched for within the message, so a case may give just the part
    // that matters to it.
    EXPECT_NE(got.err.text().find(c.error), std::string::npos) << got.err.text();
  }
  // The levels above a file are just as strict: "supported" may not be a text, and "versions" may
  // not be a single object in place of a list.
  EXPECT_TRUE(loadManifest(R"({"game":{"versions":[{"supported":"yes"}]}})").err);
  EXPECT_TRUE(loadManifest(R"({"game":{"versions":{"label":"L"}}})").err);
}

// A wildcard pattern yields the name of a matching file as spelled on disk, or an empty string
// when nothing matches. A pattern without wildcards comes back unchanged and is not looked up: no
// sub/plain.exe exists here, yet its path is returned.
TEST(Manifest, FileForAnAlternative) {
  TempDir tmp;
  tmp.write("B.pak", "");
  tmp.write("a.pak", "");
  // "0" is byte 0x30 and sorts before "B" (0x42) and "a" (0x61), so if folders counted, this one
  // would be the answer to "*.PAK".
  std::filesystem::create_directories(tmp / "0.pak");  // a folder is no file
  EXPECT_EQ(fileFor(tmp.path(), "*.PAK"), "B.pak");    // sorted by bytes: B before a
  EXPECT_EQ(fileFor(tmp.path(), "*.exe"), "");
  EXPECT_EQ(fileFor(tmp.path(), "sub/plain.exe"), "sub/plain.exe");
}

// Trailing slashes are ignored before the last part of Repo is taken. The two edge cases still
// give a non-empty name: "." for an empty Repo and "/" for one made of slashes alone.
TEST(Manifest, Name) {
  struct {
    const char* repo;
    const char* want;
  } cases[] = {{"quarnvale/someproject", "someproject"},
               {"quarnvale/someproject/", "someproject"},
               {"plain", "plain"},
               {"", "."},
               {"///", "/"}};
  for (auto& c : cases) {
    manifest m;
    m.Repo = c.repo;
    EXPECT_EQ(m.name(), c.want) << c.repo;
  }
}

// The presence of an entry for this system decides, not its content: once note[osKey] exists, even
// as an empty text, the default "d" is no longer used. A map with neither entry gives an empty
// value.
TEST(Manifest, PerOSFallsBackToDefaultButKeepsAnEmptyEntry) {
  std::map<std::string, std::string> note{{"default", "d"}};
  EXPECT_EQ(perOS(note), "d");
  note[osKey] = "";
  EXPECT_EQ(perOS(note), "");
  EXPECT_EQ(perOS(std::map<std::string, std::string>{}), "");
  // The same lookup serves lists, such as the command words under "setup"; here the default's two
  // words come back.
  std::map<std::string, std::vector<std::string>> setup{{"default", {"sh", "x"}}};
  EXPECT_EQ(perOS(setup).size(), 2u);
}

// The result follows the order of Choices and not that of the ids passed in, so {"b", "a"} gives
// a, b. An unknown id such as "x" drops out, and a repeated "a" appears once.
TEST(Manifest, PickedKeepsManifestOrderOnce) {
  manifest m;
  m.Choices = {{"a", "", ""}, {"b", "", ""}};
  EXPECT_EQ(m.picked({"x", "a", "a"}), (std::vector<std::string>{"a"}));
  EXPECT_EQ(m.picked({"b", "a"}), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(m.picked({}).empty());
}

// Alternatives within one entry are joined by "or", entries by "and". An alternative that differs
// from an earlier one only in letter case is left out, so "game.exe|GAME.EXE|play.exe" reads
// "game.exe or play.exe".
TEST(Manifest, FilesText) {
  manifest m;
  EXPECT_EQ(m.filesText(), "");
  m.Game.Files = {"game.exe|GAME.EXE|play.exe", "data.pak"};
  EXPECT_EQ(m.filesText(), "game.exe or play.exe and data.pak");
  m.Game.Files = {"game.exe|GAME.EXE"};
  EXPECT_EQ(m.filesText(), "game.exe");
}

// hasFile needs one alternative of a pattern to match, while isGame needs every entry of
// Game.Files to be satisfied.
TEST(Manifest, IsGameAndHasFile) {
  TempDir d;
  d.write("Game.ZIP", "");
  d.write("bin/game.exe", "");
  std::filesystem::create_directories(d / "music.dat");
  // Ignoring letter case reaches into bracket sets too. In "G?me.[a-z]ip" the lower-case range
  // accepts the "Z" of Game.ZIP, and in "[^g]ame.zip" the "G" counts as the excluded "g", so
  // nothing matches.
  struct {
    const char* pattern;
    bool want;
  } cases[] = {
      {"data.pak|*.zip", true},   // wildcard alternatives ignore letter case
      {"*.dat", false},           // a folder never satisfies a wildcard
      {"bin/game.exe", true},     // a plain alternative is a relative path
      {"bin/*.exe", false},       // wildcards look only at names directly in the folder
      {"missing.exe", false},
      {"[", false},               // malformed pattern matches nothing
      {"G?me.[a-z]ip", true},
      {"[^g]ame.zip", false},
  };
  for (auto& c : cases) EXPECT_EQ(hasFile(d.path(), c.pattern), c.want) << c.pattern;

  // With no files listed there is nothing to fail, so even a folder that does not exist passes; an
  // empty path is refused all the same.
  manifest none;
  EXPECT_FALSE(none.isGame(""));
  EXPECT_TRUE(none.isGame("/no/such/folder"));
  manifest two;
  // One satisfied entry is not enough: "*.zip" finds Game.ZIP, but "missing" makes the whole check
  // fail.
  two.Game.Files = {"*.zip", "missing"};
  EXPECT_FALSE(two.isGame(d.path()));
  two.Game.Files = {"*.zip", "bin/game.exe"};
  EXPECT_TRUE(two.isGame(d.path()));
}

// A manifest of n choices and a title of `title` characters (each "é", two bytes).
std::string sized(size_t choices, size_t title) {
  std::string t;
  for (size_t i = 0; i < title; i++) t += "\u00e9";
  std::string s = R"({"title":")" + t + R"(","choices":[)";
  // The ids run c0, c1 and so on, so no two choices share one, and the comma goes before each
  // choice but the first.
  for (size_t i = 0; i < choices; i++)
    s += (i ? "," : "") + std::string(R"({"id":"c)") + std::to_string(i) + R"("})";
  return s + "]}";
}

// Both limits are inclusive: 256 choices with a title of 200 load, while 257 choices or a title of
// 201 do not. The title is measured in characters, not bytes; the accepted one already takes 400
// bytes. The whole message is compared, and an empty text stands for no error.
TEST(LoadManifest, RefusesMoreChoicesOrALongerTitleThanItsLimitsNamingThem) {
  struct Case {
    size_t choices, title;
    const char* error;  // empty: loads
  } cases[] = {
      {256, 200, ""},
      {257, 10, "\"choices\" holds 257 targets; a manifest may offer at most 256"},
      {100000, 10, "\"choices\" holds 100000 targets; a manifest may offer at most 256"},
      {0, 201, "\"title\" is 201 characters long; a title may have at most 200"},
  };
  for (const Case& c : cases) {
    auto r = loadManifest(sized(c.choices, c.title));
    EXPECT_EQ(r.err.text(), c.error) << c.choices << " choices, title " << c.title;
  }
}

// A manifest with two choices and a "translations" value of `translations`.
std::string translated(const std::string& translations) {
  // The argument is inserted as raw JSON, so a test can put null, a list or a text where an object
  // belongs. Everything around it stays fixed and supplies the own texts that translations replace
  // or fall back to.
  return R"({"title":"Lanterns","note":{"windows":"Win note","default":"Own note"},
    "game":{"name":"Lantern game"},
    "choices":[{"id":"host","label":"This computer","note":"Native"},
               {"id":"web","label":"Web browser","note":"WebAssembly"}],
    "translations":)" +
         translations + "}";
}

// The path in a message runs from the root through the language tag and the choice id down to the
// wrong value. An id that matches no choice, such as "nosuch", is not an error when loading.
TEST(LoadManifest, DecodesTranslationsLenientlyAndNamesAWrongTypeByItsPath) {
  struct Case {
    const char* translations;
    const char* error;  // empty: decodes
  } cases[] = {
      {"null", ""},
      {"{}", ""},
      {R"({"de":{}})", ""},
      {R"({"de":null})", ""},
      {R"({"de":{"title":"T","unknown":[1],"choices":{"nosuch":{"label":"x"}}}})", ""},
      {R"([])", "cannot read a list as an object at \"translations\""},
      {R"("de")", "cannot read a text as an object at \"translations\""},
      {R"({"de":"Laternen"})", "cannot read a text as an object at \"translations.de\""},
      {R"({"de":{"title":5}})", "cannot read a number as a text at \"translations.de.title\""},
      {R"({"de":{"name":["N"]}})", "cannot read a list as a text at \"translations.de.name\""},
      {R"({"de":{"note":"N"}})", "cannot read a text as an object at \"translations.de.note\""},
      {R"({"de":{"note":{"windows":true}}})",
       "cannot read true or false as a text at \"translations.de.note.windows\""},
      {R"({"de":{"choices":[]}})",
       "cannot read a list as an object at \"translations.de.choices\""},
      {R"({"de":{"choices":{"host":"Dieser"}}})",
       "cannot read a text as an object at \"translations.de.choices.host\""},
      {R"({"de":{"choices":{"host":{"note":1}}}})",
       "cannot read a number as a text at \"translations.de.choices.host.note\""},
      // Keys as written, in any letter case, name the path in its own form.
      {R"({"ja":{"CHOICES":{"web":{"Label":{}}}}})",
       "cannot read an object as a text at \"translations.ja.choices.web.label\""},
  };
  for (const Case& c : cases) {
    auto r = loadManifest(translated(c.translations));
    EXPECT_EQ(r.err.text(), c.error) << c.translations;
    EXPECT_EQ(r.value.Title, "Lanterns") << c.translations;  // the rest still decodes
  }

  // Field names inside a translation match in any letter case, while tags such as "pt_BR" are
  // looked up as written.
  auto r = loadManifest(translated(R"({"de":{"Title":"Laternen","NOTE":{"default":"Notiz"},
      "Name":"Laternenspiel","Choices":{"web":{"LABEL":"Webbrowser","Note":"Im Browser"}}},
      "pt_BR":{"title":"Lanternas"}})"));
  ASSERT_FALSE(r.err) << r.err.text();
  ASSERT_EQ(r.value.Translations.size(), 2u);
  const translation& de = r.value.Translations.at("de");
  EXPECT_EQ(de.Title, "Laternen");
  EXPECT_EQ(de.Note.at("default"), "Notiz");
  EXPECT_EQ(de.Name, "Laternenspiel");
  EXPECT_EQ(de.Choices.at("web").Label, "Webbrowser");
  EXPECT_EQ(de.Choices.at("web").Note, "Im Browser");
  EXPECT_EQ(r.value.Translations.at("pt_BR").Title, "Lanternas");
  // The key itself is found without regard to letter case.
  EXPECT_EQ(loadManifest(R"({"TRANSLATIONS":{"de":{"title":"X"}}})").value.Translations.size(), 1u);
}

// The limit is the one for the own title, 201 refused and 200 accepted, but the message names the
// nested path so that the language at fault can be found.
TEST(LoadManifest, ATranslatedTitleHasTheTitlesLimit) {
  std::string longTitle(201, 'x');
  auto r = loadManifest(translated(R"({"de":{"title":")" + longTitle + R"("}})"));
  EXPECT_EQ(r.err.text(),
            "\"translations.de.title\" is 201 characters long; a title may have at most 200");
  EXPECT_FALSE(loadManifest(translated(R"({"de":{"title":")" + std::string(200, 'x') + R"("}})"))
                   .err);
}

// The fallback works text by text. For "de" the host card gets a German label but keeps the own
// note "Native", and the web card does the reverse. A tag without an entry can take a related one:
// de_AT uses de, pt_PT uses pt_BR and zh_HK uses zh_TW. For en, fr and the empty tag the own texts
// remain.
TEST(Manifest, TextsForATagTakeEachTranslatedTextAndFallBackToTheOwn) {
  auto loaded = loadManifest(translated(R"({
      "de":{"title":"Laternen","name":"Laternenspiel","note":{"default":"Deutsche Notiz"},
            "choices":{"host":{"label":"Dieser Rechner"},"web":{"note":"Im Browser"}}},
      "ja":{"note":{"darwin":"only on a Mac"},"choices":{"host":{"label":"","note":""}}},
      "pt_BR":{"title":"Lanternas"},
      "zh_TW":{"title":"Traditional"}})"));
  ASSERT_FALSE(loaded.err) << loaded.err.text();
  const manifest& own = loaded.value;
  // The own note differs between systems, "Win note" or "Own note", so it is worked out here. A
  // null note in a case stands for this value.
  const std::string ownNote = perOS(own.Note);
  struct Case {
    const char* tag;
    const char *title, *name, *note, *hostLabel, *hostNote, *webLabel, *webNote;
  } cases[] = {
      {"de", "Laternen", "Laternenspiel", "Deutsche Notiz", "Dieser Rechner", "Native",
       "Web browser", "Im Browser"},
      {"de_AT", "Laternen", "Laternenspiel", "Deutsche Notiz", "Dieser Rechner", "Native",
       "Web browser", "Im Browser"},
      // Nothing but a note for another system, and empty texts: all the own.
      {"ja", "Lanterns", "Lantern game", nullptr, "This computer", "Native", "Web browser",
       "WebAssembly"},
      {"pt_PT", "Lanternas", "Lantern game", nullptr, "This computer", "Native", "Web browser",
       "WebAssembly"},
      {"zh_HK", "Traditional", "Lantern game", nullptr, "This computer", "Native",
       "Web browser", "WebAssembly"},
      {"en", "Lanterns", "Lantern game", nullptr, "This computer", "Native", "Web browser",
       "WebAssembly"},
      {"fr", "Lanterns", "Lantern game", nullptr, "This computer", "Native", "Web browser",
       "WebAssembly"},
      {"", "Lanterns", "Lantern game", nullptr, "This computer", "Native", "Web browser",
       "WebAssembly"},
  };
  for (const Case& c : cases) {
    const manifest m = own.textsFor(c.tag);
    EXPECT_EQ(m.Title, c.title) << c.tag;
    EXPECT_EQ(m.Game.Name, c.name) << c.tag;
    EXPECT_EQ(perOS(m.Note), c.note ? c.note : ownNote) << c.tag;
    // The indexed checks below need both choices; a translation changes their texts, not their
    // number or order.
    ASSERT_EQ(m.Choices.size(), 2u) << c.tag;
    EXPECT_EQ(m.Choices[0].ID, "host");
    EXPECT_EQ(m.Choices[0].Label, c.hostLabel) << c.tag;
    EXPECT_EQ(m.Choices[0].Note, c.hostNote) << c.tag;
    EXPECT_EQ(m.Choices[1].Label, c.webLabel) << c.tag;
    EXPECT_EQ(m.Choices[1].Note, c.webNote) << c.tag;
    EXPECT_EQ(m.Repo, own.Repo);
  }
}

TEST(Manifest, ATranslatedNoteFollowsTheSystemAsTheOwnDoes) {
  // The translation's entry for this system first, then its "default"; with
  // neither, the manifest's own note for this system.
  struct Case {
    // In the last case the empty entry for this system first hides "sonst", just as perOS would.
    // Being empty, it then counts as no translation, and the own note is shown.
    std::map<std::string, std::string> own, translated;
    const char* want;
  } cases[] = {
      {{{osKey, "own here"}, {"default", "own"}}, {{osKey, "hier"}, {"default", "sonst"}}, "hier"},
      {{{osKey, "own here"}, {"default", "own"}}, {{"default", "sonst"}}, "sonst"},
      {{{osKey, "own here"}, {"default", "own"}}, {{"elsewhere", "anderswo"}}, "own here"},
      {{{"default", "own"}}, {{"elsewhere", "anderswo"}}, "own"},
      {{}, {{"default", "sonst"}}, "sonst"},
      {{{"default", "own"}}, {{osKey, ""}, {"default", "sonst"}}, "own"},  // empty: the own
  };
  for (const Case& c : cases) {
    manifest m;
    m.Note = c.own;
    // The index operator creates the "de" entry, so this translation holds a note and nothing
    // else.
    m.Translations["de"].Note = c.translated;
    EXPECT_EQ(perOS(m.textsFor("de").Note), c.want);
  }
}

// This tests the embedded data as much as the code: changing its title or first label, or adding a
// language without a title, a name or one of the three notes to the loop, fails here. The own note
// needs all three keys as well, since at() throws on a missing one.
TEST(Manifest, TheSampleCarriesGermanAndJapaneseTexts) {
  auto r = loadManifest(embedded::manifest());
  ASSERT_FALSE(r.err) << r.err.text();
  const manifest& own = r.value;
  EXPECT_EQ(own.Title, "Lanterns of Oszmar");  // the own texts stay English
  EXPECT_EQ(own.Choices.at(0).Label, "This computer");
  for (const char* tag : {"de", "ja"}) {
    SCOPED_TRACE(tag);
    ASSERT_TRUE(own.Translations.count(tag));
    const translation& t = own.Translations.at(tag);
    EXPECT_FALSE(t.Title.empty());
    EXPECT_FALSE(t.Name.empty());
    for (const char* os : {"windows", "darwin", "default"}) {
      ASSERT_TRUE(t.Note.count(os)) << os;
      EXPECT_NE(t.Note.at(os), own.Note.at(os)) << os;
    }
    // Every translated choice names one of the manifest's: a misspelt id would
    // quietly leave the card in English.
    for (const auto& [id, texts] : t.Choices)
      EXPECT_TRUE(std::any_of(own.Choices.begin(), own.Choices.end(),
                              [&](const choice& c) { return c.ID == id; }))
          << id;
    // Each card shows something of its language, but for a label that reads
    // the same (a product name) on a card without a note.
    const manifest m = own.textsFor(tag);
    // The same index means the same card in both lists, because textsFor keeps the order of the
    // choices. Label and note are compared joined together, so translating either one is enough.
    for (size_t i = 0; i < m.Choices.size(); i++) {
      const choice &c = m.Choices[i], &was = own.Choices[i];
      if (!was.Note.empty()) {
        EXPECT_NE(c.Label + c.Note, was.Label + was.Note) << c.ID;
      }
    }
  }
}
