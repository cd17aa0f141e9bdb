// The game manifest: what the installer knows about one project, and the small
// operations on it that the rest of the program shares.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"

// The running system's name as manifests write it.
#if defined(_WIN32)
inline constexpr const char* osKey = "windows";
#elif defined(__APPLE__)
inline constexpr const char* osKey = "darwin";
#else
inline constexpr const char* osKey = "linux";
#endif

struct source {
  std::string Repo;  // "repo": owner/name on the code host
  std::string Ref;   // "ref": revision, branch or tag
  std::string Dir;   // "dir": folder under the build root
};

struct choice {
  std::string ID;     // "id": handed to the setup command
  std::string Label;  // "label": the card's title
  std::string Note;   // "note": the card's second line
};

// One file of a known copy of the game.
struct versionFile {
  std::string Path;    // "path": relative to the game folder, or a wildcard alternative
  std::string Sha256;  // "sha256": 64 hexadecimal digits
  std::optional<uint64_t> Size;  // "size", when given: a file of another size is not it
};

// A copy of the game the project knows, by the hashes of its files.
struct version {
  std::string Label;              // "label": what the player is shown ("Steam, 1.2")
  std::vector<versionFile> Files;  // "files"
  bool Supported = true;          // "supported": false for a copy the project cannot build
  std::string Note;               // "note": why it cannot
};

// The player's texts of a manifest in one language ("translations" holds them
// per language tag). A text left out, or left empty, is the manifest's own.
struct choiceTexts {
  std::string Label;  // "label"
  std::string Note;   // "note"
};
struct translation {
  std::string Title;                           // "title"
  std::map<std::string, std::string> Note;     // "note": per OS key, as the manifest's
  std::string Name;                            // "name": the game's name
  std::map<std::string, choiceTexts> Choices;  // "choices": per choice id
};

struct gameInfo {
  std::string Name;                   // "name"
  std::vector<std::string> Files;     // "files": game-file patterns
  std::string Steam;                  // "steam": folder under steamapps/common
  std::vector<std::string> Registry;  // "registry": registry values naming the folder
  std::vector<version> Versions;      // "versions": the known copies; none: no check
};

struct manifest {
  std::string Title;                                          // "title"
  std::string Repo;                                           // "repo"
  std::string Accent;                                         // "accent"
  std::map<std::string, std::string> Note;                    // "note": per OS key
  gameInfo Game;                                              // "game"
  std::vector<source> Sources;                                // "sources"
  std::map<std::string, std::vector<std::string>> Setup;      // "setup": per OS key
  std::string Play;                                           // "play": launcher pattern
  std::vector<choice> Choices;                                // "choices"
  std::map<std::string, translation> Translations;            // "translations": per language tag

  // The repository name: the last element of Repo.
  std::string name() const;
  // The IDs of the choices that occur in ticked, once each, in manifest order.
  std::vector<std::string> picked(const std::vector<std::string>& ticked) const;
  // The game files for sentences: "game.exe or play.exe and data.pak".
  std::string filesText() const;
  // True when the folder holds every game-file pattern.
  bool isGame(const std::string& dir) const;
  // The manifest in the language of tag: the texts of the translation that
  // serves it (langtag::pick) in place of its own, each where it has one (the
  // note: where the translation has one for this system, by perOS). English,
  // and a tag that no translation serves, give the manifest as it is.
  manifest textsFor(const std::string& tag) const;
  // Where the game is on this computer: a folder and how it was found, both
  // empty when nothing is found.
  std::pair<std::string, std::string> findGame() const;
};

// What a manifest (and a catalog entry) may hold at most: the screens show this
// much in full or scrolled, and refuse more at load with an error naming the
// limit. Titles count characters (code points).
inline constexpr size_t maxChoices = 256;
inline constexpr size_t maxTitle = 200;

// Decodes a manifest leniently; the error (if any) comes back with the record as
// far as it could be decoded. More choices or a longer title (a translated one
// too) than the limits above is an error too.
Result<manifest> loadManifest(std::string_view bytes);

// The error for a title longer than maxTitle, found at `where`; none for one
// that is not.
Error titleLimit(const std::string& title, const std::string& where);

// The entry for the running system's OS key, else the "default" entry, else empty.
template <class T>
T perOS(const std::map<std::string, T>& m) {
  auto it = m.find(osKey);
  if (it != m.end()) return it->second;
  it = m.find("default");
  if (it != m.end()) return it->second;
  return T{};
}

// True when one of the pattern's "|" alternatives is present in the folder.
bool hasFile(const std::string& dir, const std::string& pattern);

// The file an alternative of a game-file pattern names in the folder, relative
// to it: a plain alternative names itself (whether or not it exists); a
// wildcard alternative names the first matching file of the folder in sorted
// order, or nothing (the empty text).
std::string fileFor(const std::string& dir, const std::string& alternative);
