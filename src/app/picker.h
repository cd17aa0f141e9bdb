// The all-games picker's plain operations: which games were built before, and
// the platforms of the catalog for the filter row.
#pragma once

#include <string>
#include <vector>

#include "app/app.h"

// True when the state file of the repository (owner/name) reads and decodes
// without any error and records a finished build.
bool built(const std::string& repo);
// The distinct platforms of the entries, most games first; platforms with equal
// counts keep the order of their first appearance. Texts compare exactly.
std::vector<std::string> platforms(const std::vector<entry>& games);
