// Data built into the program that is read a little here and there (a face's
// tables and the glyphs in use), never through: the system is told so, and maps
// only the pages that are read.
#pragma once

#include <string_view>

// Advises the system of bytes that live as long as the program.
void readAtRandom(std::string_view bytes);
