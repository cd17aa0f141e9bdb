#!/bin/bash
# The keyboard alone in the real window under Xvfb, against the fake code host:
# from the start screen through the target choice screen to a finished build and
# Play, without a click. The focus ring shows only after the first key, and a
# mouse move hides it again.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
COMMIT=2222222222222222222222222222222222222222  # as in tests/variants/choose_window.cmake
source "$SRC/tests/scripts/lib/window.sh"

ACCENT=3A7BD5 LIT=5293ED RING=6CADFF BG=10131A  # LIT and RING: the accent lightened by 24, 50

start_host --archive quarnvale/cw-zemblo "$COMMIT" "$SRC/tests/fixtures/choose_project" \
  "cw-zemblo-$COMMIT"
start_window_server
remember_game cw-zemblo cw.exe
start_app zemblo-choose-window
find_window zemblo-installer-cw-zemblo "Choice Window Test $DASH zemblo installer dev"

# No ring before the first key; Enter presses the main button where the focus starts.
expect_pixel 650 490 $ACCENT "Choose what to build"
expect_pixel 633 505 $BG "no ring before the first key"
keys Return
expect_pixel 35 208 $RING "the ring around Alpha, the first card"

# Alpha and Gamma ticked, then down from Gamma to "Build 2" and Enter.
keys space Right Right space
expect_pixel 68 215 $ACCENT "Alpha's tick box"
expect_pixel 622 215 $ACCENT "Gamma's tick box"
keys Down
expect_pixel 663 537 $RING "the ring around Build 2"
expect_pixel 670 537 $LIT "Build 2 in its hover look"
keys Return

# The done screen: the focus on the first Play button, which Enter presses.
build=$home/zemblo/cw-zemblo
expect_pixel 35 225 $RING "the ring around the first Play button" 600
expect_pixel 40 225 $LIT "the first Play button in its hover look"
[ "$(sed -n 4p "$build/setup-args.txt")" = alpha,gamma ] ||
  fail "the setup got: $(cat "$build/setup-args.txt")"
keys Return
within 100 test -s "$build/played-alpha" || fail "Play Target alpha did not run"
[ "$(cat "$build/played-alpha")" = "$build" ] || fail "alpha ran in $(cat "$build/played-alpha")"

# A mouse move (over nothing) hides the ring; the next key shows it where it was.
xdotool mousemove $((wx + 300)) $((wy + 450))
expect_pixel 35 225 $BG "no ring after a mouse move"
expect_pixel 40 225 $ACCENT "the Play button's own face"
keys Tab
expect_pixel 613 217 $RING "the ring around the shortcuts button"

stop_app
echo "keyboard alone under Xvfb: ok"
