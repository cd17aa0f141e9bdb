/*
 * Checks upper-casing of every code point against the installed UnicodeData file, and first-letter
 * casing and size texts against tables of expected strings. The tests share no state; the first
 * one needs that file on the machine and stops with a message when it cannot be opened.
 */
#include "core/text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// UnicodeData's own file, as Debian's unicode-data package installs it
// (scripts/deps): the simple upper-case mapping is its field 12.
constexpr const char* unicodeData = "/usr/share/unicode/UnicodeData.txt";

TEST(Text, UpperCaseIsUnicodeDataSimpleMapping) {
  std::ifstream in(unicodeData);
  ASSERT_TRUE(in) << unicodeData << " is missing (scripts/deps installs unicode-data)";
  // One slot for each code point up to U+10FFFF, so a row's hex value serves directly as the
  // index.
  std::vector<char32_t> want(0x110000);
  for (char32_t c = 0; c < want.size(); c++) want[c] = c;  // no mapping: itself
  size_t mapped = 0;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string v; std::getline(fields, v, ';');) f.push_back(v);
    // getline yields no empty field after a final ';', so a row may come out short; 13 fields are
    // enough to reach index 12.
    if (f.size() < 13 || f[12].empty()) continue;
    want[std::stoul(f[0], nullptr, 16)] = char32_t(std::stoul(f[12], nullptr, 16));
    mapped++;
  }
  // Catches a file that opens but yields few mappings, which would leave want almost all identity.
  EXPECT_GT(mapped, 1000u);
  size_t wrong = 0;
  for (char32_t c = 0; c < want.size(); c++) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates: no UTF-8 form
    if (text::upper(c) == want[c]) continue;
    // Only the first ten mismatches are printed; the count goes on for the check below.
    if (++wrong <= 10)
      ADD_FAILURE() << std::hex << "U+" << uint32_t(c) << " gives U+" << uint32_t(text::upper(c))
                    << ", UnicodeData U+" << uint32_t(want[c]);
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(Text, UpperFirstMapsTheFirstCharacterOnly) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"the setup ended", "The setup ended"},
      {"\u00e9crit trop t\u00f4t", "\u00c9crit trop t\u00f4t"},
      {"\u00dfe bleibt", "\u00dfe bleibt"},            // sharp s has no simple upper case
      {"\u01c6emal", "\u01c4emal"},                    // upper case, not title case
      {"\u0149 apostrophe n", "\u0149 apostrophe n"},  // only a full (two-letter) mapping
      {"\xff not UTF-8", "\xff not UTF-8"},
      {"1 file", "1 file"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::upperFirst(c.in), c.out) << c.in;
}

TEST(Text, SizesInTheUsualUnitsToOneDecimal) {
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 B"},
      {999, "999 B"},
      {1000, "1.0 kB"},
      {14200000, "14.2 MB"},
      {48000000, "48.0 MB"},
      {999949, "999.9 kB"},
      {999950, "1.0 MB"},  // never "1000.0 kB"
      {21400000000, "21.4 GB"},
      {uint64_t(16) << 30, "17.2 GB"},
      {UINT64_MAX, "18.4 EB"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::sizeText(c.bytes), c.text) << c.bytes;
}

// 1234567 and 1234000 both read 1.2 MB, then 1.23 MB, and part at three decimals. The 16 GiB pair
// differs by 17 bytes in 17 billion, so exact bytes are expected.
TEST(Text, TwoDifferentSizesNeverReadTheSame) {
  const uint64_t gib16 = uint64_t(16) << 30;
  const struct {
    uint64_t a, b;
    const char *ta, *tb;
  } cases[] = {
      {68200000, 67100000, "68.2 MB", "67.1 MB"},  // apart already
      {5000, 5000, "5.0 kB", "5.0 kB"},            // the same size reads the same
      {17230000000, 17180000000, "17.23 GB", "17.18 GB"},
      {1234567, 1234000, "1.235 MB", "1.234 MB"},
      {gib16 + 17, gib16, "17,179,869,201 bytes", "17,179,869,184 bytes"},
      {999, 998, "999 B", "998 B"},
  };
  for (const auto& c : cases) {
    auto [a, b] = text::sizesText(c.a, c.b);
    EXPECT_EQ(a, c.ta) << c.a;
    EXPECT_EQ(b, c.tb) << c.b;
  }
}

}  // namespace
