/*
 * Checks term::Clean against a table of expected outputs and against Reference, which does the
 * same four replacements with RE2. The table is run through both, so an expectation that
 * contradicts the patterns fails too. CompareRandomly then gives both the same seeded random
 * texts, for three sets of pieces, and the last test feeds Clean a long row of unterminated
 * titles.
 */
#include <gtest/gtest.h>
#include <re2/re2.h>

#include <algorithm>
#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "term.h"

namespace {

struct CleanCase {
  const char* name;
  std::string in;
  std::string want;
};

// The table is built on the first call and shared by the tests that loop over it.
const std::vector<CleanCase>& Cases() {
  static const std::vector<CleanCase> cases = {
      {"forward three", "a\x1b[3Cb", "a   b"},
      {"forward without a count", "a\x1b[Cb", "a b"},
      {"forward zero", "a\x1b[0Cb", "ab"},
      {"forward leading zeros", "a\x1b[007Cb", "a       b"},
      {"forward capped", "a\x1b[123456C", "a" + std::string(1000, ' ')},
      {"forward count beyond 64 bits", "a\x1b[99999999999999999999Cb", "a b"},
      {"column one", "a\x1b[12;1Hb", "a\nb"},
      {"home is not a line", "a\x1b[Hb", "ab"},
      {"other column", "a\x1b[3;5Hb", "ab"},
      {"column eleven", "a\x1b[3;11Hb", "ab"},
      {"colours", "\x1b[32mok\x1b[0m done", "ok done"},
      {"cursor visibility", "\x1b[?25lx\x1b[?25h", "x"},
      {"erase line", "x\x1b[K", "x"},
      {"title", "\x1b]0;Setup - step 2\x07text", "text"},
      {"title across lines",
       "\x1b]0;a\nb\x07"
       "c",
       "c"},
      {"keypad modes", "\x1b=a\x1b>b", "ab"},
      {"unterminated title stays", "x\x1b]0;half a title", "x\x1b]0;half a title"},
      {"bell ends only the first title", "\x1b]0;a\x07-\x07", "-\x07"},
      {"lone escape at the end", "a\x1b", "a\x1b"},
      {"unknown escape stays", "a\x1b(Bb", "a\x1b(Bb"},
      {"sequence without a final letter stays", "\x1b[1;2", "\x1b[1;2"},
      {"carriage return, erase, line feed", "line\r\x1b[K\n", "line\n"},
      {"progress on one line", "10%\r20%\r30%", "10%\r20%\r30%"},
      {"crlf", "a\r\nb\r\n", "a\nb\n"},
      {"double carriage return", "a\r\r\nb", "a\r\nb"},
      // A count of 0 leaves nothing between an ESC and what follows it; the later
      // passes then see the joined sequence.
      {"zero forward joins a keypad mode", "\x1b\x1b[0C=x", "x"},
      {"zero forward joins a line start", "\x1b[12;\x1b[0C1Hx", "\nx"},
      {"utf-8 text", "h\xc3\xa9llo \x1b[1mw\xc3\xb6rld\x1b[0m", "h\xc3\xa9llo w\xc3\xb6rld"},
      {"empty", "", ""},
      {"console repaint",
       "\x1b[?25l\x1b[2J\x1b[m\x1b[H[1/3] Fetching\x1b[5;1H[2/3] Building\x1b]0;pwsh\x07\x1b[?25h",
       "[1/3] Fetching\n[2/3] Building"},
  };
  return cases;
}

TEST(Clean, Cases) {
  for (const CleanCase& c : Cases()) {
    EXPECT_EQ(term::Clean(c.in), c.want) << c.name;
  }
}

// The same four replacements done by RE2 with the patterns as written.
class Reference {
 public:
  // enc decides what [^\x07] can match: whole characters in UTF-8, any single byte but BEL in
  // Latin-1.
  explicit Reference(RE2::Options::Encoding enc)
      : cursorRight_(R"(\x1b\[(\d*)C)", Opts(enc)),
        toLineStart_(R"(\x1b\[\d+;1H)", Opts(enc)),
        escapes_(R"(\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07|\x1b[=>])", Opts(enc)),
        crlf_(R"(\r\n)", Opts(enc)) {}

  std::string Clean(const std::string& s) const {
    // m[1] holds the digits between the bracket and the C.
    std::string t = Replace(s, cursorRight_, [](const re2::StringPiece* m) {
      long long n = 1;
      auto [end, ec] = std::from_chars(m[1].data(), m[1].data() + m[1].size(), n);
      // No digits, or a number beyond 64 bits, count as one space. Other counts are capped below,
      // so 123456 gives 1000 spaces.
      if (m[1].empty() || ec != std::errc() || end != m[1].data() + m[1].size()) n = 1;
      return std::string(std::min(n, 1000LL), ' ');
    });
    // Each pass reads the result of the one before: ESC ESC[0C=x becomes ESC=x in the first pass
    // and x in the third.
    t = Replace(t, toLineStart_, [](const re2::StringPiece*) { return std::string("\n"); });
    t = Replace(t, escapes_, [](const re2::StringPiece*) { return std::string(); });
    return Replace(t, crlf_, [](const re2::StringPiece*) { return std::string("\n"); });
  }

 private:
  static RE2::Options Opts(RE2::Options::Encoding enc) {
    RE2::Options o;
    o.set_encoding(enc);
    return o;
  }

  // Replaces every match from left to right. The search goes on in s, not in out, so a replacement
  // is not matched again within the same pass.
  template <class F>
  static std::string Replace(const std::string& s, const RE2& re, F with) {
    std::string out;
    // The whole match and the first group; patterns without a group leave m[1] empty.
    re2::StringPiece m[2];
    size_t pos = 0;
    while (pos < s.size() && re.Match(s, pos, s.size(), RE2::UNANCHORED, m, 2)) {
      size_t at = m[0].data() - s.data();
      out.append(s, pos, at - pos);
      out += with(m);
      // Every pattern here takes at least two characters, so pos moves on with each match and the
      // loop ends.
      pos = at + m[0].size();
    }
    out.append(s, std::min(pos, s.size()), std::string::npos);
    return out;
  }

  RE2 cursorRight_, toLineStart_, escapes_, crlf_;
};

// Holds Reference itself to the table, so that it can serve as the measure for the random texts.
TEST(Clean, CasesAgreeWithTheRegularExpressions) {
  Reference re(RE2::Options::EncodingUTF8);
  for (const CleanCase& c : Cases()) {
    EXPECT_EQ(re.Clean(c.in), c.want) << c.name;
  }
}

// Random texts made of pieces that escape sequences are built from.
std::string RandomText(std::mt19937& rng, const std::vector<std::string>& pieces) {
  // Counts pieces, not bytes: a text has from 0 to 40 of them and may be empty.
  std::uniform_int_distribution<int> length(0, 40);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  std::string s;
  for (int n = length(rng); n > 0; --n) s += pieces[pick(rng)];
  return s;
}

// A fixed seed gives the same texts on each run with the same standard library, so the seed and
// index in a failure message are enough to find the text again. The first mismatch ends the
// comparison.
void CompareRandomly(RE2::Options::Encoding enc, std::vector<std::string> pieces, unsigned seed) {
  Reference re(enc);
  std::mt19937 rng(seed);
  int changed = 0;
  const int kTexts = 30000;
  for (int i = 0; i < kTexts; ++i) {
    std::string s = RandomText(rng, pieces);
    std::string want = re.Clean(s);
    ASSERT_EQ(term::Clean(s), want) << "seed " << seed << " text #" << i;
    changed += want != s;
  }
  // The texts must exercise the replacements, not just pass through.
  EXPECT_GT(changed, kTexts / 3);
}

// A piece listed more than once is picked more often: a bare ESC is 3 of the 26. The "0" lets
// cursor forwards with a count of 0 arise, which send Clean down its pass-by-pass route.
const std::vector<std::string> kAsciiPieces = {
    "\x1b", "\x1b", "\x1b", "\x1b[", "\x1b]", "[", "]", "0",    "1", "3", "9",  ";",  ";1H",
    "?",    "C",    "H",    "m",     "K",     "a", "Z", "\x07", "=", ">", "\r", "\n", " "};

TEST(Clean, AgreesWithTheRegularExpressionsOnRandomText) {
  CompareRandomly(RE2::Options::EncodingUTF8, kAsciiPieces, 1);
}

TEST(Clean, AgreesOnRandomUtf8Text) {
  std::vector<std::string> pieces = kAsciiPieces;
  // Whole characters of two, three and four bytes, so each text stays valid UTF-8, as the
  // reference's encoding requires.
  pieces.insert(pieces.end(), {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x99\x82"});
  CompareRandomly(RE2::Options::EncodingUTF8, pieces, 2);
}

// Output is cleaned in chunks that may cut a character in two, so Clean works
// on bytes: any byte but BEL belongs to a title. That is what RE2 does when it
// reads the text as Latin-1.
TEST(Clean, WorksOnBytesLikeLatin1Matching) {
  std::vector<std::string> pieces = kAsciiPieces;
  // Bytes that are not valid UTF-8 on their own. The zero byte needs the count constructor, since
  // the literal "\0" would become an empty string.
  pieces.insert(pieces.end(), {"\x80", "\xc3", "\xff", std::string(1, '\0')});
  CompareRandomly(RE2::Options::EncodingLatin1, pieces, 3);
}

TEST(Clean, UnterminatedTitlesStayLinear) {
  // Many openings with no BEL after them: each must not rescan to the end.
  std::string s;
  // Five bytes each, a million in all. Searching to the end from every opening would read about
  // 100 billion bytes.
  for (int i = 0; i < 200000; ++i) s += "\x1b]0;x";
  EXPECT_EQ(term::Clean(s), s);
}

}  // namespace
