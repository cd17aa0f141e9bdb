#!/bin/bash
# The partial archive of a download in progress is removed when the program
# ends by SIGTERM, SIGINT or SIGHUP (handled as the close button is; the fatal path is
# Build.TheFatalPathRemovesThePartialArchive). At start, archives of the same
# naming that a killed run left behind more than a day ago are removed, and
# newer ones are kept. The fake code host stalls every download after its first
# bytes, so the archive is caught half written.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
COMMIT=1111111111111111111111111111111111111111  # as in tests/variants/build_window.cmake
source "$SRC/tests/scripts/lib/window.sh"

ctl=$work/ctl
start_project_host "$SRC/tests/fixtures/window_project" --control "$ctl"
touch "$ctl/stall"
within 100 test -e "$ctl/stall.on" || fail "the stall was not applied"
start_window_server

home=$work/home tmp=$work/tmp
conf=$home/.config/zemblo-launcher
mkdir -p "$conf" "$tmp" "$work/game"
: >"$work/game/wb.exe"
printf '{"game": "%s"}' "$work/game" >"$conf/wb-zemblo.json"

# Left by killed runs: one two days old, one an hour old; and an old file of
# another naming.
printf 'PK' >"$tmp/zemblo-Old123.zip"
printf 'PK' >"$tmp/zemblo-New123.zip"
printf 'PK' >"$tmp/other-Old123.zip"
touch -d '2 days ago' "$tmp/zemblo-Old123.zip" "$tmp/other-Old123.zip"
touch -d '1 hour ago' "$tmp/zemblo-New123.zip"

# The archives of this run: those not left by the runs above.
ours() { find "$tmp" -maxdepth 1 -name 'zemblo-*.zip' ! -name 'zemblo-???123.zip'; }
downloading() { [ -n "$(ours)" ]; }

# start: runs the installer with -build; waits until its archive is half written.
start() {
  HOME=$home XDG_CONFIG_HOME=$home/.config TMPDIR=$tmp \
    ZEMBLO_API_BASE=$url ZEMBLO_RAW_BASE=$url ZEMBLO_WEB_BASE=$url \
    "$BUILD/zemblo-build-window" -build &
  app=$!
  pids+=($app)
  within 200 downloading || fail "no archive in $tmp: $(ls -A "$tmp")"
}

for sig in TERM INT HUP; do
  start
  code=0
  kill -"$sig" "$app"
  wait "$app" || code=$?
  [ "$code" = 0 ] || fail "exit code $code after SIG$sig"
  left=$(ours)
  [ -z "$left" ] || fail "SIG$sig left the partial archive $left"
done
[ ! -e "$tmp/zemblo-Old123.zip" ] || fail "the day-old archive was kept"
[ -e "$tmp/zemblo-New123.zip" ] || fail "the hour-old archive was removed"
[ -e "$tmp/other-Old123.zip" ] || fail "a file of another naming was removed"
echo "archives on the way out: ok"
