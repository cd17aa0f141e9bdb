#!/bin/bash
# "Copy report" on the failure screen under Wine: a player whose game folder and
# build root lie in the home folder (C:\users\NAME) has a build fail; after the
# click the Windows clipboard holds the report as text (CF_UNICODETEXT, read by
# read-clipboard.exe as another program would paste it): the installer and the
# revision, the system, the reason, the folders with the home as "~", the
# setup's command and the build log's last lines, and the user's name nowhere.
source "$(dirname "$0")/lib.sh"
start_window_server
serve
user=zembloplayer
profile=$WINEPREFIX/drive_c/users/$user
# Wine gives every process the session's user folder and name (USERPROFILE,
# USERNAME) from the registry's volatile environment, whatever the variables
# say, and its user's login name (GetUserNameW) from USER: the player's, for
# the programs started from here on, and the prefix's own user's again at the
# end, when the player's folder (where Wine makes an AppData folder) goes too.
wine_user=$(id -un)
[ "$appdata" = "$WINEPREFIX/drive_c/users/$wine_user/AppData/Roaming" ] ||
  fail "the prefix's AppData folder is $appdata, not the folder of $wine_user"
session_user() {
  local v
  for v in "USERNAME=$1" "USERPROFILE=C:\\users\\$1"; do
    timeout 60 "$wine" reg add 'HKCU\Volatile Environment' /v "${v%%=*}" /d "${v#*=}" /f \
      >/dev/null 2>&1 || return 1
  done
}
eval "user_$(declare -f cleanup)"
cleanup() {
  session_user "$wine_user" || true
  rm -rf "$profile"
  user_cleanup
}
session_user $user || fail "wine reg add failed"
game_folder "$profile/game"
mkdir -p "$(dirname "$state_file")"
cat >"$state_file" <<JSON
{"game": "C:\\\\users\\\\$user\\\\game", "root": "C:\\\\users\\\\$user\\\\zemblo", "picked": ["alpha"]}
JSON
touch "$gates/report"
start_installer USER=$user
build_ticked
line=$(setup_line 1 600)
[[ $line == *"setup exit 3: The setup ended with exit code 3. (its output: "* ]] || fail "$line"
expect_screen failure "the failure screen"
click 460 538
rest
copied() {
  "$wine" "$WIN_BUILD/read-clipboard.exe" "$(winpath "$work/report.txt")" 2>/dev/null &&
    [ -s "$work/report.txt" ]
}
within 100 copied || fail "no text on the clipboard"
report=$(tr -d '\r' <"$work/report.txt")
for want in "zemblo installer dev, building quarnvale/wn-zemblo at $COMMIT" \
  "reason: The setup ended with exit code 3." "game folder: ~\\game" "game files: wn.exe (found)" \
  "build root: ~\\zemblo, " "setup command: cmd /d /c tools\\setup.cmd ~\\game alpha" \
  "build log: ~\\zemblo\\logs\\wn-zemblo-" "    [1/3] Checking the game" \
  "    The game of <user> is in ~\\game" "    Home: ~"; do
  grep -qF -- "$want" <<<"$report" || fail "the report lacks \"$want\":
$report"
done
grep -q '^system: Windows [0-9]*\.[0-9]*\.[0-9]* (windows/amd64)$' <<<"$report" ||
  fail "no system line: $report"
grep -q '^proxy: ' <<<"$report" || fail "no proxy line: $report"
for never in "$user" "C:\\users" "C:/users"; do
  grep -qiF -- "$never" <<<"$report" && fail "the report shows \"$never\":
$report"
done
close_installer
echo "the copied report on the Windows clipboard under Wine: ok"
