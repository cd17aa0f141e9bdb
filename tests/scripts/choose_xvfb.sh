#!/bin/bash
# The target choice screen in the real window under Xvfb, against the fake code
# host: tick two cards (the second one first), build, and check that the setup got
# the targets in the manifest's order; then play both launchers, add the desktop
# shortcuts (xdg-user-dir and xdg-open are stubs on PATH) and open the build folder.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
COMMIT=2222222222222222222222222222222222222222  # as in tests/variants/choose_window.cmake
source "$SRC/tests/scripts/lib/window.sh"

ACCENT=3A7BD5 EDGE=2A3142

start_host --archive quarnvale/cw-zemblo "$COMMIT" "$SRC/tests/fixtures/choose_project" \
  "cw-zemblo-$COMMIT"
start_window_server

# A remembered game folder, so the main button is active; the stubs.
remember_game cw-zemblo cw.exe
mkdir -p "$work/bin" "$home/My Desktop"
printf '#!/bin/sh\necho "  %s  "\n' "$home/My Desktop" >"$work/bin/xdg-user-dir"
printf '#!/bin/sh\nprintf "%%s" "$1" >"%s"\n' "$work/opened" >"$work/bin/xdg-open"
chmod 755 "$work/bin/"*

start_app zemblo-choose-window PATH="$work/bin:$PATH"
find_window zemblo-installer-cw-zemblo "Choice Window Test $DASH zemblo installer dev"

# The start screen leads to the choice screen.
expect_pixel 650 490 $ACCENT "Choose what to build"
click 749 505
expect_pixel 68 215 $EDGE "Alpha's tick box, unticked"
expect_pixel 670 537 1A1F2B "Build, inactive without ticks"

# Gamma, then Alpha.
click 700 200
expect_pixel 622 215 $ACCENT "Gamma's tick box"
click 150 200
expect_pixel 68 215 $ACCENT "Alpha's tick box"
expect_pixel 345 215 $EDGE "Beta's tick box"
expect_pixel 670 537 $ACCENT "Build 2, active"
click 764 537

# The done screen: one Play button per target.
build=$home/zemblo/cw-zemblo
expect_pixel 40 225 $ACCENT "first Play button" 600
expect_pixel 40 297 $ACCENT "second Play button"
[ "$(sed -n 4p "$build/setup-args.txt")" = alpha,gamma ] ||
  fail "the setup got: $(cat "$build/setup-args.txt")"
grep -q '"gamma",' "$conf/cw-zemblo.json" || fail "the ticks were not saved: $(cat "$conf/cw-zemblo.json")"

click 246 225
within 100 test -s "$build/played-alpha" || fail "Play Target alpha did not run"
[ "$(cat "$build/played-alpha")" = "$build" ] || fail "alpha ran in $(cat "$build/played-alpha")"
click 246 297
within 100 test -s "$build/played-gamma" || fail "Play Target gamma did not run"

click 739 217
for d in "$home/.local/share/applications" "$home/My Desktop"; do
  for id in alpha gamma; do
    f="$d/cw-zemblo-target-$id-zemblo.desktop"
    within 50 test -s "$f" || fail "no shortcut $f"
    grep -qxF "Exec=\"$build/Target $id (zemblo).sh\"" "$f" || fail "$f: $(cat "$f")"
    [ "$(stat -c %a "$f")" = 755 ] || fail "$f is not 0755"
  done
done

click 739 271
within 50 test -s "$work/opened" || fail "the build folder was not opened"
[ "$(cat "$work/opened")" = "$build" ] || fail "opened $(cat "$work/opened")"

stop_app
echo "choice screen under Xvfb: ok"
