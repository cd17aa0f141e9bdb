// Where a line of text may break: Unicode's line-breaking rules (UAX #14), from
// libunibreak (DirectWrite's text analyser on Windows), kept only where they
// fall between grapheme clusters: the breakers predate the rules that keep an
// emoji with its skin tone, or a family of emoji, together.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace text {

// The byte offsets, in order, where a line of s may begin other than at 0: each
// the start of a character after a break opportunity, never s.size(). A
// backslash, the path separator of Windows, breaks as a solidus does, so a
// long path breaks at its separators on every system.
std::vector<size_t> lineBreaks(std::string_view s);

// The system's breaker itself, on s as lineBreaks tailors it (no backslash, no
// regional indicator): the same offsets, grapheme clusters not yet taken into
// account.
std::vector<size_t> systemLineBreaks(std::string_view s);

}  // namespace text
