// The system's own fonts, for characters that the faces the program carries
// lack: fontconfig on Linux, DirectWrite's font fallback and the fonts Windows
// ships on Windows.
#pragma once

#include <string>
#include <vector>

// A face in a font file: its path and its index in the file (a .ttc collection
// holds several faces).
struct FontFile {
  std::string path;
  int index = 0;
  bool operator==(const FontFile&) const = default;
};

// What a character is wanted for: the text's own kind of face, and whether it
// is to look like an emoji (in colour where a colour face exists).
struct FontWish {
  bool bold = false;
  bool mono = false;
  bool emoji = false;
};

// The font files of the system that may draw c, best first; none when the
// system knows none. The caller loads them in turn and takes the first whose
// face holds c. Slow the first time (the system's font lists are read): only
// ever called from the background task of ui/fallback.cpp, one call at a time.
std::vector<FontFile> systemFontsFor(char32_t c, FontWish wish);
