// Windows has no such advice for the pages of a program's own image.
#include "core/random_reads.h"

void readAtRandom(std::string_view) {}
