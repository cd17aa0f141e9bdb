#!/bin/bash
# The README's run command: scripts/run opens the installer's window on a display,
# and without a display it runs the screenshot tour into shots/ instead.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
if [ "$(cd "$BUILD" && pwd)" != "$(cd "$SRC/build" && pwd 2>/dev/null || true)" ]; then
  echo "scripts/run builds into $SRC/build; this test runs only from that build"
  exit 0
fi
source "$SRC/tests/scripts/lib/window.sh"
start_window_server
mkdir -p "$work/home/.config" "$work/tmp"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config TMPDIR=$work/tmp

"$SRC/scripts/run" >"$work/run.out" 2>&1 &
app=$!
pids+=($app)
find_window zemblo-installer-oszmar-zemblo "Lanterns of Oszmar ${DASH} zemblo installer dev"
stop_app

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$SRC/scripts/run" 2>&1)
[[ $out == *"The pictures are in $SRC/shots/"* ]] || fail "no word on the pictures: $out"
[ -f "$SRC/shots/screen-0.png" ] || fail "no screen-0.png in $SRC/shots"
echo "scripts/run: ok"
