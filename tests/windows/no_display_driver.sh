#!/bin/bash
# A desktop with no display driver: Wine's desktop process, started with no X
# server, refuses every window and gives no error code of its own (the code
# left is a stale one, "Environment variable not found"). The installer stops
# with exit code 1 and a reason that names the missing driver, on the standard
# error stream and in the launcher log. In a prefix of its own: while it lasts,
# a driverless desktop would refuse the windows of the tests after this one.
source "$(dirname "$0")/lib.sh"
export WINEPREFIX=$work/prefix
mkdir -p "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true; cleanup' EXIT
unset DISPLAY WAYLAND_DISPLAY
timeout 180 "$wine" wineboot --init >/dev/null 2>&1 || fail "wineboot did not make the prefix"
for d in "$WINEPREFIX"/drive_c/users/*/AppData/Roaming; do launcher_log=$d/zemblo-launcher/launcher.log; done

code=0
timeout 120 "$wine" "$EXE" >/dev/null 2>"$work/run.err" || code=$?
[ $code = 1 ] || fail "exit code $code, expected 1"
reason="window: Couldn't create window: no display driver could be loaded: Make sure that your X server is running and that \$DISPLAY is set correctly."
tr -d '\r' <"$work/run.err" | grep -qxF "$reason" || fail "no reason on the standard error stream: $(cat "$work/run.err")"
grep -qF "stopped: $reason" "$launcher_log" || fail "no stopped line naming the driver in the launcher log"
echo "a desktop with no display driver: named"
