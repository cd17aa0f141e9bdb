// Game detection on systems without a registry: Steam's usual homes instead.
#include "core/paths.h"
#include "find/find_game.h"

std::string regValue(const std::string&) {
  return "";
}

std::vector<std::string> fixedSteamRoots() {
  std::string home = paths::homeDir();
  if (home.empty()) return {};
#ifdef __APPLE__
  return {home + "/Library/Application Support/Steam"};
#else
  return {
      home + "/.steam/steam", home + "/.local/share/Steam",
      home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam",  // the Flatpak
  };
#endif
}
