#!/bin/bash
# The screenshot tour in the real window under Xvfb: once each picture is taken,
# the window shows exactly the saved picture (not the frame of the tick before;
# the tour's hook ZEMBLO_TOUR_SHOWN holds it there while the framebuffer is
# read), and the pictures are byte for byte those of a tour without a display.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
BIN=$BUILD/zemblo-installer
source "$SRC/tests/scripts/lib/window.sh"
start_window_server
# The pointer away from where the window opens: no button lit, no pointer drawn
# over the window's pixels. (The server puts it back in the middle when its last
# client leaves, so this client stays until the tour's window is up.)
xdotool mousemove 0 0 sleep 60 &
pids+=($!)
within 100 eval '[[ $(xdotool getmouselocation) == "x:0 y:0 "* ]]' || fail "the pointer did not move"

home=$work/home
mkdir -p "$home/.config" "$work/tmp"
run_tour() {
  HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$work/tmp" "$@"
}

shown=$work/shown
ZEMBLO_TOUR_SHOWN=$shown run_tour "$BIN" -shots "$work/shots" &
app=$!
pids+=($app)
find_window zemblo-installer-oszmar-zemblo "Lanterns of Oszmar ${DASH} zemblo installer dev"
[ "$WIDTH" = 900 ] && [ "$HEIGHT" = 580 ] || fail "window is ${WIDTH}x$HEIGHT"

for n in 0 1 2 3 4 5 6; do
  within 300 test -s "$shown" || fail "picture $n was not shown"
  [ "$(cat "$shown")" = "$n" ] || fail "picture $(cat "$shown") came where $n was due"
  python3 "$SRC/tests/windows/window_png.py" "$work/Xvfb_screen0" "$wx" "$wy" 900 580 \
    "$work/window-$n.png"
  python3 "$SRC/tests/windows/png_compare.py" "$work/shots/screen-$n.png" "$work/window-$n.png" \
    --tolerance 0 --share 1 >"$work/compare-$n" ||
    fail "after picture $n the window shows another frame (share alike: $(cat "$work/compare-$n"))"
  rm "$shown"
done
code=0
wait "$app" || code=$?
[ $code = 0 ] || fail "the tour ended with exit code $code"

# The same pictures without a display.
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$work/tmp" \
  "$BIN" -shots "$work/headless" || fail "the tour without a display failed"
[ "$(ls "$work/shots")" = "$(ls "$work/headless")" ] ||
  fail "pictures $(ls "$work/shots") and, without a display, $(ls "$work/headless")"
for f in "$work"/headless/*; do
  cmp -s "$f" "$work/shots/$(basename "$f")" || fail "$(basename "$f") differs without a display"
done
echo "tour under Xvfb: ok"
