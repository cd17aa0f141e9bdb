#!/bin/bash
# A screen reader's view of the installer in the real window under Xvfb, in a
# private D-Bus session with an accessibility bus of its own. A test client
# (tests/tools/access_client.py) reads the tree of every screen over AT-SPI and
# drives a whole build against the fake code host through AT-SPI actions alone:
# the start screen, a target ticked, the bar's value rising, the done screen,
# Play running the launcher; then a failing build whose reason the tree carries,
# and the message line announced. Tab pressed in the window moves the focus
# events along the focus ring. The picker's filters and games in the all-games
# launcher, found through the session bus alone. Before the bus runs, the window
# opens without the bridge's libraries.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
if [ -z "${ZEMBLO_ACCESS_SESSION:-}" ]; then
  exec env ZEMBLO_ACCESS_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi
COMMIT=2222222222222222222222222222222222222222  # as in tests/variants/choose_window.cmake
source "$SRC/tests/scripts/lib/window.sh"

start_host --archive quarnvale/cw-zemblo "$COMMIT" "$SRC/tests/fixtures/access_project" \
  "cw-zemblo-$COMMIT"
start_window_server
remember_game cw-zemblo cw.exe
title="Choice Window Test $DASH zemblo installer dev"

# Before the accessibility bus runs: the window opens without the bridge, whose
# libraries (atk-bridge, ATK, GObject, libatspi) are never loaded.
start_app zemblo-choose-window
find_window zemblo-installer-cw-zemblo "$title"
if grep -E 'libatk|libgobject|libatspi' "/proc/$app/maps" >"$work/bridge_maps"; then
  fail "the bridge's libraries were loaded with no accessibility bus: $(head -3 "$work/bridge_maps")"
fi
stop_app

start_access_bus

client() {
  env APP=zemblo-installer-cw-zemblo TITLE="$1" WIN="$win" WX="$wx" WY="$wy" GATE="$work/gate" \
    BUILT="$home/zemblo/cw-zemblo" /usr/bin/python3 "$SRC/tests/tools/access_client.py" "$2"
}

start_app zemblo-choose-window AT_GATE="$work/gate"
find_window zemblo-installer-cw-zemblo "$title"
client "$title" build || fail "the build through AT-SPI"
client "$title" tab || fail "the focus events of Tab"
stop_app

# The picker finds the bus through the session bus alone: the X root window's
# AT_SPI_BUS, which the launcher set, is gone.
xprop -root -remove AT_SPI_BUS
[ -z "$(xprop -root AT_SPI_BUS | grep -v 'not found')" ] || fail "AT_SPI_BUS is still on the root window"
printf '{"built": "v1"}' >"$conf/built-zemblo.json"
start_app zemblo-choose-window -all
find_window zemblo-installer-cw-zemblo "Zemblo launcher dev"
client "Zemblo launcher dev" picker || fail "the picker through AT-SPI"
stop_app
echo "screen readers over AT-SPI: ok"
