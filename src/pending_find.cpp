// Placeholders until game detection lands.
#include "manifest.h"

std::pair<std::string, std::string> manifest::findGame() const { return {}; }
