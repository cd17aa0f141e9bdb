// Finding the game: registry values and Steam libraries.
#pragma once

#include <string>
#include <vector>

// Steam roots and the libraries their libraryfolders.vdf lists, in order, with repeats.
std::vector<std::string> steamLibraries();
// The library folders named by "path" keys in a libraryfolders.vdf text.
std::vector<std::string> vdfLibraries(const std::string& text);
// The text of a registry value, or empty on any failure (always empty off Windows).
std::string regValue(const std::string& path);

// A registry path split into hive abbreviation, key path and value name.
struct regPath {
  std::string hive, key, value;
  bool ok = false;  // false: no backslash at all
};
regPath parseRegPath(const std::string& path);
