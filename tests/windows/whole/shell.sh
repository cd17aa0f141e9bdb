#!/bin/bash
# PowerShell's two jobs under Wine, whose PowerShell is a stub: a stand-in
# powershell.exe, first on the search path, records its arguments and its
# PICK_TITLE and TARGETS, and prints the folder the test wrote for it.
# - The done screen (shown at the start: launchers are in the build folder)
#   makes the desktop shortcuts with the shortcut script, the launchers in TARGETS.
# - "Rebuild" leads to the start screen, which says that the game was not found
#   (no state, registry value or Steam library names it) and keeps the main
#   button inactive.
# - "Choose folder…" runs the folder dialog's script with its title; the printed
#   folder becomes the game folder. "Change…" does the same for the build root.
#   A build then names both in its build log.
source "$(dirname "$0")/lib.sh"
start_window_server
serve
cp "$WIN_BUILD/stand-in.exe" "$tools/powershell.exe"
records=$work/stand-in.log
answer=$work/answer.txt

root=$work/root
build=$root/wn-zemblo
mkdir -p "$build"
for t in beta alpha; do echo "@echo $t" >"$build/Target $t (zemblo).cmd"; done
remember "" "$root"
touch "$gates/empty"

start_installer STAND_IN_LOG="$(winpath "$records")" STAND_IN_ANSWER="$(winpath "$answer")"

# record N: the Nth run of the stand-in, its lines between "run" and "end".
record() { awk -v n="$1" '/^run /{i++} i==n' "$records" | sed '/^end$/q'; }
runs() { [ "$(grep -c '^run powershell' "$records" 2>/dev/null || true)" -ge "$1" ] 2>/dev/null; }
# expect_run N ARG... ENV...: the Nth run got exactly these lines.
expect_run() {
  local n=$1 want
  shift
  within 300 runs "$n" || fail "PowerShell run $n did not come"
  want=$(printf '%s\n' "run powershell" "$@" "end")
  [ "$(record "$n")" = "$want" ] || fail "PowerShell run $n: $(record "$n")"
}

# Shortcuts from the done screen.
expect_pixel 40 225 $ACCENT "first Play button" 300
expect_pixel 40 297 $ACCENT "second Play button"
click 739 217
expect_run 1 "arg -NoProfile" "arg -Command" \
  "arg \$d = [Environment]::GetFolderPath('Desktop'); foreach (\$t in \$env:TARGETS -split '[|]') { \$s = (New-Object -ComObject WScript.Shell).CreateShortcut((Join-Path \$d ([IO.Path]::GetFileNameWithoutExtension(\$t) + '.lnk'))); \$s.TargetPath = \$t; \$s.WorkingDirectory = Split-Path \$t; \$s.Save() }" \
  "env PICK_TITLE=-" "env TARGETS=$(winpath "$build/Target alpha (zemblo).cmd")|$(winpath "$build/Target beta (zemblo).cmd")"

# The start screen: nothing found.
click 739 325
rest
expect_pixel 62 167 $WARN "the not-found mark" 300
expect_pixel 650 490 $PANEL "the main button, inactive"

# The folder dialog: the game folder, then the build root.
dialog="Add-Type -AssemblyName System.Windows.Forms; \$d = New-Object System.Windows.Forms.FolderBrowserDialog; \$d.Description = \$env:PICK_TITLE; if (\$d.ShowDialog() -eq 'OK') { \$d.SelectedPath }"
game="$work/Picked Game"
game_folder "$game"
printf '%s\r\n' "$(winpath "$game")" >"$answer"
click 759 182
rest
expect_run 2 "arg -NoProfile" "arg -STA" "arg -Command" "arg $dialog" \
  "env PICK_TITLE=The folder Wine Build Test is installed in" "env TARGETS=-"
expect_pixel 62 167 $GOOD "the found mark after the dialog" 300
expect_pixel 650 490 $ACCENT "the main button, active"

other="$work/Other Root"
printf '%s\\\r\n' "$(winpath "$other")" >"$answer"
click 759 308
rest
expect_run 3 "arg -NoProfile" "arg -STA" "arg -Command" "arg $dialog" \
  "env PICK_TITLE=Where to build it" "env TARGETS=-"

# A build takes both folders.
sleep 1
click 749 505
expect_pixel 68 215 2A3142 "Alpha's tick box, unticked" 300
click 150 200
expect_pixel 670 537 $ACCENT "Build 1, active"
click 764 537
rest
line=$(setup_line 1 600)
log=$(unixpath "$(log_of "$line")")
[[ $log == "$other/logs/wn-zemblo-"*.log ]] || fail "the build log is $log"
[ "$(sed -n 2,3p "$log")" = "$(printf 'game: %s\nbuilding in: %s' "$(winpath "$game")" \
  "$(winpath "$other/wn-zemblo")")" ] || fail "build log header: $(head -3 "$log")"
close_installer
echo "shortcuts and folder dialog under Wine: ok"
