#!/bin/bash
# "Copy report" on the failure screen of the real window under Xvfb: a build
# whose download fails (through a proxy that does not answer, named in the
# header), then the report read back from the X11 clipboard with xclip: the
# reason, the proxy without its password, the build log's path and lines, the
# home folder as "~" and the user's name nowhere.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
COMMIT=1111111111111111111111111111111111111111  # as in tests/variants/build_window.cmake
source "$SRC/tests/scripts/lib/window.sh"

# The host serves another revision: the build's own is not found.
start_host --archive quarnvale/wb-zemblo 2222222222222222222222222222222222222222 \
  "$SRC/tests/fixtures/window_project" wb-zemblo-2222222222222222222222222222222222222222
start_window_server
ACCENT=3A7BD5 EDGE=2A3142

remember_game wb-zemblo wb.exe
launcher_log=$conf/launcher.log
user=zembloplayer
# Port 9 on loopback: nothing listens, so the download fails at the proxy.
start_app zemblo-build-window USER=$user http_proxy="http://$user:hunter2@127.0.0.1:9" \
  no_proxy= NO_PROXY=
find_window zemblo-installer-wb-zemblo "Window Build Test ${DASH} zemblo installer dev"

expect_pixel 650 490 $ACCENT "Build my zemblo"
click 749 505
line=$(setup_line 1)
log=$(log_of "$line")
grep -qxF 'proxy: http://***@127.0.0.1:9' "$log" || fail "no proxy line in $log"
expect_pixel 670 540 $ACCENT "Try again on the failure screen"
expect_pixel 384 540 $EDGE "Copy report on the failure screen"

click 460 538
copied() { xclip -o -selection clipboard >"$work/report.txt" 2>/dev/null && [ -s "$work/report.txt" ]; }
within 100 copied || fail "nothing on the clipboard"
report=$(cat "$work/report.txt")
for want in "zemblo installer dev, building quarnvale/wb-zemblo at $COMMIT" \
  "reason: Could not download quarnvale/wb-zemblo. Check the internet connection and try again." \
  "game folder: $work/game" "build root: ~/zemblo, " "proxy: http://***@127.0.0.1:9" \
  "setup command: (not run)" "build log: ~/zemblo/logs/wb-zemblo-" \
  "    Downloading quarnvale/wb-zemblo ($COMMIT)"; do
  grep -qF -- "$want" <<<"$report" || fail "the report lacks \"$want\":
$report"
done
grep -q '^system: Linux ' <<<"$report" || fail "no system line: $report"
for never in "$home" "$user" hunter2; do
  grep -qF -- "$never" <<<"$report" && fail "the report shows \"$never\":
$report"
done

stop_app
echo "copy report under Xvfb: ok"
