#!/bin/bash
# Builds under Wine that fail, each reaching the failure screen with its reason,
# its build log and its line in the launcher log: an archive entry that Windows
# would read as another name (a device name, a name ending in a dot) is refused
# before anything of it is written and before any setup; a setup that ends with
# exit code 3; one whose exit code has the top bit set (0xC000013A, which reads
# as the positive 3221225786); one that ends with 0 and leaves no launcher. The
# last three are one window's builds, each started again with "Try again".
# (A failed download is in detect.sh.)
source "$(dirname "$0")/lib.sh"
start_window_server
root=$work/root
build=$root/wn-zemblo
game_folder "$work/game"

n=0
for bad in data/aux.log data/notes.; do
  copy=$work/project-$n
  cp -r "$PROJECT" "$copy"
  echo refused >"$copy/$bad"
  serve "$copy"
  remember "$work/game" "$root" alpha
  start_installer
  build_ticked
  n=$((n + 1))
  line=$(setup_line $n 600)
  [[ $line == *"setup exit -1: Could not download quarnvale/wn-zemblo. Check the internet connection and try again. (its output: "* ]] ||
    fail "$bad: $line"
  log=$(unixpath "$(log_of "$line")")
  grep -qxF "wn-zemblo-$COMMIT/$bad: a name Windows cannot use" "$log" || fail "$bad: no such line in $(cat "$log")"
  grep -q '^> ' "$log" && fail "$bad: the setup ran"
  [ ! -e "$build/$bad" ] && [ ! -e "$build/${bad%.}" ] || fail "$bad was written"
  expect_screen failure "$bad"
  close_installer
done

# The setup's own failures, one after the other in one window.
serve
remember "$work/game" "$root" alpha
start_installer
declare -A reasons=(
  [exit3]="setup exit 3: The setup ended with exit code 3."
  [topbit]="setup exit 3221225786: The setup ended with exit code 3221225786."
  [empty]="setup exit 0: "
)
first=1
for mode in exit3 topbit empty; do
  touch "$gates/$mode"
  if [ $first = 1 ]; then build_ticked; else click 764 537 && rest; fi
  first=0
  n=$((n + 1))
  line=$(setup_line $n 600)
  [[ $line == *" ${reasons[$mode]} (its output: "* ]] || fail "$mode: $line"
  log=$(unixpath "$(log_of "$line")")
  code=${line#*setup exit }
  grep -qxF "[1/3] Checking the game" "$log" || fail "$mode: the setup's line is not in $log"
  tail -1 "$log" | grep -q "^== exit code ${code%%:*} after [0-9]*s$" || fail "$mode: trailer $(tail -1 "$log")"
  expect_screen failure "$mode"
  ls "$build" | grep -q '(zemblo)' && fail "$mode: a launcher was left"
  rm "$gates/$mode"
  echo "$mode: $line"
done
close_installer
echo "failing builds under Wine: ok"
