#!/bin/bash
# Finding the game under Wine, each case seen on the start screen (the game is
# found, the main button is active) and in the header of the build log that a
# click on it starts: the folder remembered in the state file; a Steam library
# listed in libraryfolders.vdf under the Steam folder that the registry names;
# a registry value (written with wine reg add: the manifest's first value is
# missing, its second is a key's default value ending in two backslashes, which
# are dropped), which wins over the Steam library. The fake code host has no
# archive at the installer's revision, so every build stops at its download: the
# failure screen, the download reason, and the host's answer in the build log.
source "$(dirname "$0")/lib.sh"
start_window_server
serve "$PROJECT" 0000000000000000000000000000000000000000

steam_key='HKCU\Software\Valve\Steam'
game_key='HKLM\SOFTWARE\Quarnvale Tests\Wine Build'
reg() { timeout 60 "$wine" reg "$@" >/dev/null 2>&1; }
forget_registry() {
  reg delete "$steam_key" /v SteamPath /f || true
  reg delete 'HKLM\SOFTWARE\Quarnvale Tests' /f || true
}
trap 'forget_registry; cleanup' EXIT
forget_registry

root=$work/root
# detected WHAT FOLDER N: the start screen shows a found game, and the build it
# starts (the launcher log's setup line N) names FOLDER as the game.
detected() {
  start_installer
  expect_screen start "$1"
  build_ticked
  log=$(build_log "$3")
  expect_screen failure "$1: after the download"
  local want
  want=$(winpath "$2")
  [ "$(sed -n 2p "$log")" = "game: $want" ] || fail "$1: $(sed -n 2p "$log"), expected game: $want"
  close_installer
  echo "$1: $want"
}

# 1. The folder remembered in the state file, and what a failed download shows.
game_folder "$work/remembered"
remember "$work/remembered" "$root" alpha
detected "the remembered folder" "$work/remembered" 1
line=$(setup_line 1)
[[ $line == *"setup exit -1: Could not download quarnvale/wn-zemblo. Check the internet connection and try again. (its output: "* ]] ||
  fail "download error: $line"
grep -qxF "Downloading quarnvale/wn-zemblo ($COMMIT)" "$log" || fail "no download line in $log"
grep -qxF "downloading quarnvale/wn-zemblo: 404 Not Found" "$log" || fail "no host answer in $log"
grep -q '^== exit code -1 after [0-9]*s$' "$log" || fail "no trailer in $log"
grep -q '^> ' "$log" && fail "a setup was started after the failed download"

# 2. A Steam library: the registered Steam folder's libraryfolders.vdf lists it,
# its "path" values with doubled backslashes as Steam writes them.
steam="$work/Steam Root"
library="$work/Library Two"
mkdir -p "$steam/steamapps"
game_folder "$library/steamapps/common/Wine Build Test"
dbl() { local p; p=$(winpath "$1"); echo "${p//\\/\\\\}"; }
printf '"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n\t"1"\n\t{\n\t\t"path"\t\t"%s"\n\t}\n}\n' \
  "$(dbl "$steam")" "$(dbl "$library")" >"$steam/steamapps/libraryfolders.vdf"
reg add "$steam_key" /v SteamPath /d "$(winpath "$steam")" /f || fail "wine reg add failed"
remember "" "$root" alpha
detected "a Steam library" "$library/steamapps/common/Wine Build Test" 2

# 3. A registry value, with the Steam library still there.
game_folder "$work/registry"
reg add "$game_key" /ve /d "$(winpath "$work/registry")\\\\" /f || fail "wine reg add failed"
remember "" "$root" alpha
detected "a registry value" "$work/registry" 3

echo "game detection under Wine: ok"
