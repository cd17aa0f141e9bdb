#include "find/find_game.h"

#include <re2/re2.h>

#include "core/paths.h"
#include "core/text.h"
#include "core/translate.h"
#include "find/manifest.h"

namespace {

// Matched byte by byte (Latin-1): a value may hold any byte but a double quote,
// bytes that are not UTF-8 included, and is kept as it is.
RE2::Options bytewise() {
  RE2::Options o;
  o.set_encoding(RE2::Options::EncodingLatin1);
  return o;
}

// A "path" key of libraryfolders.vdf and its quoted value. Built the first time
// Steam's libraries are read (once, whichever thread asks first), so that a
// player whose folder is remembered never pays for RE2's compiler.
const RE2& vdfPath() {
  static const RE2 re(R"re("path"\s+"([^"]+)")re", bytewise());
  return re;
}

// Registry values that may name the Steam root, tried before the system's own
// candidates.
const char* const steamRegistryRoots[] = {
    "HKCU\\Software\\Valve\\Steam\\SteamPath",
    "HKLM\\SOFTWARE\\WOW6432Node\\Valve\\Steam\\InstallPath",
};

std::string withoutTrailingBackslashes(std::string s) {
  while (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

}  // namespace

std::pair<std::string, std::string> findGameWith(const manifest& m, const RegReader& reg,
                                                 const LibraryLister& libraries) {
  for (const std::string& path : m.Game.Registry) {
    std::string dir = withoutTrailingBackslashes(reg(path));
    if (m.isGame(dir)) return {dir, N_("Found on this computer")};
  }
  // Without a Steam folder name Steam is not looked at at all, its registry
  // values included.
  if (m.Game.Steam.empty()) return {};
  for (const std::string& lib : libraries()) {
    std::string dir = paths::join(lib, "steamapps", "common", m.Game.Steam);
    if (m.isGame(dir)) return {dir, N_("Found in your Steam library")};
  }
  return {};
}

std::pair<std::string, std::string> manifest::findGame() const {
  return findGameWith(*this, regValue, [] { return steamLibraries(); });
}

std::vector<std::string> steamLibraries(const RegReader& reg) {
  std::vector<std::string> roots;
  for (const char* path : steamRegistryRoots) roots.push_back(reg(path));
  for (std::string& root : fixedSteamRoots()) roots.push_back(std::move(root));

  std::vector<std::string> libs;
  for (const std::string& root : roots) {
    if (root.empty() || !paths::isDir(root)) continue;
    libs.push_back(root);
    auto vdf = paths::readFile(paths::join(root, "steamapps", "libraryfolders.vdf"));
    if (vdf.err) continue;
    for (std::string& lib : vdfLibraries(vdf.value)) libs.push_back(std::move(lib));
  }
  return libs;
}

std::vector<std::string> steamLibraries() {
  return steamLibraries(regValue);
}

std::vector<std::string> vdfLibraries(const std::string& text) {
  std::vector<std::string> libs;
  re2::StringPiece rest(text);
  std::string value;
  while (RE2::FindAndConsume(&rest, vdfPath(), &value))
    libs.push_back(text::replaceAll(value, "\\\\", "\\"));
  return libs;
}
