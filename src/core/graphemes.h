// Grapheme clusters (Unicode's extended grapheme clusters, as utf8proc finds
// them): what a reader takes for one character, such as a letter with its
// combining marks, a Hangul syllable, or an emoji with its skin tone or a family
// joined by zero-width joiners. Texts are UTF-8; a byte that starts no valid
// sequence reads as U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Where the cluster that begins at byte i (a cluster's start) ends.
size_t nextGrapheme(std::string_view s, size_t i);
// The byte offsets where the clusters of s begin, in order (none for "").
std::vector<size_t> graphemeStarts(std::string_view s);
// The number of clusters of s, or `most` when it has more; reads no further
// than it takes to tell.
size_t countGraphemes(std::string_view s, size_t most);
// A cluster's start at or before byte `end` that can be found without reading
// s from its beginning: one is sure at a character that never joins the one
// before it. Reads back a short way, and from the start of s only when every
// character there joins its neighbours.
size_t graphemeStartBefore(std::string_view s, size_t end);

// Whether c is default-ignorable (a joiner, a variation selector, a soft hyphen):
// drawn as nothing when a face lacks it.
bool ignorable(char32_t c);
// Whether c takes two cells of a monospaced text: East Asian width Wide or
// Full (ideographs, kana, Hangul, emoji).
bool wide(char32_t c);
// Whether a cluster is an emoji to be shown as one: it asks for emoji
// presentation (U+FE0F), or begins with a pictograph of the emoji planes or a
// regional indicator.
bool emojiCluster(std::u32string_view cluster);

}  // namespace text
