// Small text operations on UTF-8 strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace text {

// Decodes the character at s[i]; sets n to its length in bytes. An invalid or
// incomplete sequence decodes as U+FFFD with a length of 1.
char32_t decode(std::string_view s, size_t i, size_t& n);
// Appends the UTF-8 form of c.
void encode(char32_t c, std::string& out);
// The code points of s.
std::u32string codepoints(std::string_view s);

// Unicode lower-case mapping of every character.
std::string lower(std::string_view s);
// The simple upper-case mapping of UnicodeData: c itself when it has none.
char32_t upper(char32_t c);
// The first character in upper case (upper), the rest unchanged.
std::string upperFirst(std::string_view s);
// Whether two texts are equal without regard to letter case (simple case folding).
bool equalFold(std::string_view a, std::string_view b);

// Whether c may take no room in a laid-out text: combining marks, format and
// control characters, default-ignorable characters, and code points that are no
// assigned character.
bool mayTakeNoRoom(char32_t c);

// White space as the program trims it: space, tab, line feed, vertical tab, form
// feed, carriage return, and Unicode spaces.
bool isSpace(char32_t c);
std::string trim(std::string_view s);
// Where s begins after its leading white space (s.size() when it is all space).
size_t spaceEnd(std::string_view s);
// The words of s, split at runs of white space.
std::vector<std::string> fields(std::string_view s);
// Every occurrence of from replaced by to.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
std::string joinWith(const std::vector<std::string>& parts, std::string_view sep);
// Keeps the first n and the last n characters of s (UTF-8) and drops those
// between; a text of 2n characters or fewer stays as it is.
void keepEnds(std::string& s, size_t n);

// A size in bytes in the usual decimal units, to one decimal from kB on:
// "532 B", "14.2 MB", "21.4 GB".
std::string sizeText(uint64_t bytes);
// Two sizes written alike (sizeText's units) but never reading the same when
// they differ: more decimals until they part, else both in exact bytes.
std::pair<std::string, std::string> sizesText(uint64_t a, uint64_t b);

}  // namespace text
