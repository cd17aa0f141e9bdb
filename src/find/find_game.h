// Finding the game: registry values and Steam libraries.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct manifest;

// Reads one registry value by its path text; regValue is the real one.
using RegReader = std::function<std::string(const std::string&)>;
// Lists the folders to look for a Steam game in; steamLibraries is the real one.
using LibraryLister = std::function<std::vector<std::string>()>;

// Where the game is: each of the manifest's registry values in order, then, only
// when the manifest names a Steam folder, every Steam library. The folder and
// "Found on this computer" or "Found in your Steam library"; both empty when
// nothing holds the game. manifest::findGame passes the real readers.
std::pair<std::string, std::string> findGameWith(const manifest& m, const RegReader& reg,
                                                 const LibraryLister& libraries);

// Steam roots and the libraries their libraryfolders.vdf lists, in order, with
// repeats: the two registry roots (read through reg), then this system's own
// candidates; roots that are not folders are skipped.
std::vector<std::string> steamLibraries(const RegReader& reg);
std::vector<std::string> steamLibraries();
// The Steam roots this system knows without the registry, in order.
std::vector<std::string> fixedSteamRoots();
// The library folders named by "path" keys in a libraryfolders.vdf text, in file
// order, each doubled backslash made single.
std::vector<std::string> vdfLibraries(const std::string& text);

// The text of a registry value (REG_SZ or REG_EXPAND_SZ, unexpanded), or empty on
// any failure; always empty off Windows.
std::string regValue(const std::string& path);

// A registry path "HIVE\key\path\value" split into its parts. The key path may be
// empty (a value of the hive's root key) and so may the value name (the key's
// default value).
struct regPath {
  std::string hive, key, value;
  bool ok = false;  // false: no backslash at all, or a hive other than HKLM and HKCU
};
regPath parseRegPath(const std::string& path);
