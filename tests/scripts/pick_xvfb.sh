#!/bin/bash
# The all-games picker in the real window under Xvfb, against the fake code host:
# start with -all, see the built marker, pick a game, see the window title and the
# start screen of that game change, build it to the done screen, play it, and go
# back to the picker.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
source "$SRC/tests/scripts/lib/window.sh"

RED=D0342C GREEN=2E9E5B EDGE=2A3142 GOOD=4CC38A

start_host --archive quarnvale/pw-zemblo v3.1 "$SRC/tests/fixtures/choose_project" "pw-zemblo-v3.1" \
  --release quarnvale/pw-zemblo v3.1 "$SRC/tests/fixtures/window_picked.json"
start_window_server

# The picked game's folder is remembered; the second game was built before.
remember_game pw-zemblo pw.exe
printf '{"built": "v1"}' >"$conf/built-zemblo.json"

start_app zemblo-choose-window -all
find_window zemblo-installer-cw-zemblo "Zemblo launcher dev"

expect_pixel 450 94 $RED "the picker's accent rule"
expect_pixel 50 174 $EDGE "no marker on the first game"
expect_pixel 330 174 $GOOD "the marker of the game built before"

click 170 174
titled() { [ "$(title)" = "Picked Window Test $DASH zemblo launcher dev" ] &&
  named "Picked Window Test $DASH zemblo launcher dev"; }
within 100 titled || fail "the window title is $(title): $(xprop -id "$win" WM_NAME)"
title_types COMPOUND_TEXT
expect_pixel 450 94 $GREEN "the picked game's accent rule"
expect_pixel 650 490 $GREEN "Build my zemblo"

click 749 505
build=$home/zemblo/pw-zemblo
expect_pixel 40 225 $GREEN "Play button on the done screen" 600
grep -q '"built": "v3.1"' "$conf/pw-zemblo.json" || fail "state: $(cat "$conf/pw-zemblo.json")"
[ "$(sed -n 4p "$build/setup-args.txt")" = "" ] || fail "targets: $(cat "$build/setup-args.txt")"
click 246 225
within 100 test -s "$build/played" || fail "Play Game did not run"

# Back to the picker: the header's own title and accent, the window still names the game.
click 800 65
expect_pixel 450 94 $RED "the picker's accent rule again"
expect_pixel 50 174 $GOOD "the picked game is marked as built now"
titled || fail "the window title changed to $(title)"

stop_app
echo "all-games picker under Xvfb: ok"
