#!/bin/bash
# A list that scrolls, in the real window under Xvfb: forty choice cards, more
# than the choice screen shows. The wheel scrolls them, the scroll bar's thumb
# drags them to the end, a card there takes its click and "Back" takes its own;
# the list is at its top again when the screen is entered again, and End, Home
# and Page Down move it from the keyboard.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
source "$SRC/tests/scripts/lib/window.sh"

ACCENT=3A7BD5 EDGE=2A3142 DIM=9AA3B5 PANEL=1A1F2B

start_host --archive quarnvale/sw-zemblo 3333333333333333333333333333333333333333 "$SRC/tests/fixtures/choose_project" \
  sw-zemblo-3333333333333333333333333333333333333333
start_window_server
remember_game sw-zemblo sw.exe
start_app zemblo-scroll-window
find_window zemblo-installer-sw-zemblo "Scroll Window Test $DASH zemblo installer dev"

expect_pixel 650 490 $ACCENT "Choose what to build"
click 749 505
expect_pixel 61 208 $EDGE "the first card's tick box"
expect_pixel 865 190 $DIM "the scroll bar's thumb at the top"

# Three notches of the wheel: 144 units down, the thumb with them.
xdotool mousemove $((wx + 450)) $((wy + 300)) click --repeat 3 --delay 50 5
expect_pixel 865 190 $EDGE "the track above the thumb after the wheel"
expect_pixel 865 290 $DIM "the thumb after the wheel"
expect_pixel 61 472 $PANEL "a card's face where the last card's box will be"

# The thumb dragged to the bottom: the last card shows, and takes its click.
xdotool mousemove $((wx + 865)) $((wy + 290)) mousedown 1 sleep 0.2 \
  mousemove $((wx + 865)) $((wy + 420)) sleep 0.2 mousemove $((wx + 865)) $((wy + 570)) \
  sleep 0.2 mouseup 1
expect_pixel 61 472 $EDGE "the last card's tick box after the drag"
click 150 460
expect_pixel 66 478 $ACCENT "the last card ticked"

# "Back" takes its click with cards scrolled under it; the list starts at its top again.
click 100 538
expect_pixel 650 490 $ACCENT "the start screen after Back"
click 749 505
expect_pixel 61 208 $EDGE "the first card's tick box, at the top again"
expect_pixel 865 190 $DIM "the thumb at the top again"

keys End
expect_pixel 66 478 $ACCENT "the last card, ticked, after End"
keys Home
expect_pixel 61 208 $EDGE "the first card after Home"
keys Next
expect_pixel 865 190 $EDGE "the thumb moved down a page"

stop_app
echo "scrolling list under Xvfb: ok"
