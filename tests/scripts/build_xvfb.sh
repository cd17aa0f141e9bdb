#!/bin/bash
# Builds in the real window under Xvfb, against the fake code host: a build from
# "Build my zemblo" through the progress screen to the done screen; a build
# cancelled in its setup; a build cancelled while the host stalls its download,
# then built again. The state is read from the build and launcher logs and from
# pixels of Xvfb's framebuffer file.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
COMMIT=1111111111111111111111111111111111111111  # as in tests/variants/build_window.cmake
source "$SRC/tests/scripts/lib/window.sh"

# The fake code host.
ctl=$work/ctl
start_project_host "$SRC/tests/fixtures/window_project" --control "$ctl"

# The X server.
start_window_server

ACCENT=3A7BD5 EDGE=2A3142 BG=10131A

# A remembered game folder, so "Build my zemblo" is active.
remember_game wb-zemblo wb.exe
launcher_log=$conf/launcher.log
mkdir -p "$work/state"
gate=$work/gate

start_app zemblo-build-window WB_GATE="$gate" WB_STATE="$work/state"
find_window zemblo-installer-wb-zemblo "Window Build Test ${DASH} zemblo installer dev"

setup_runs() { test -s "$work/state/setup.pid"; }

# 1. A whole build: start screen, progress screen, done screen.
expect_pixel 650 490 $ACCENT "Build my zemblo"
click 749 505
within 200 setup_runs || fail "the setup did not start"
expect_pixel 710 540 $EDGE "Cancel on the progress screen"
expect_pixel 40 540 $EDGE "Show details on the progress screen"
touch "$gate"
line=$(setup_line 1)
[[ $line == *"setup exit 0:  (its output: "* ]] || fail "first build: $line"
log=$(log_of "$line")
grep -q '^\[1/2\] Waiting for the test$' "$log" || fail "no progress line in $log"
grep -q '^== exit code 0 after ' "$log" || fail "no trailer in $log"
expect_pixel 40 225 $ACCENT "Play button on the done screen"
test -f "$home/zemblo/wb-zemblo/Window Test (zemblo).sh" || fail "no launcher"

# 2. Back to the start with "Rebuild", build again and cancel during the setup.
rm -f "$gate" "$work/state/setup.pid"
click 700 320
expect_pixel 650 490 $ACCENT "Build my zemblo after Rebuild"
click 749 505
within 200 setup_runs || fail "the second setup did not start"
setup_pid=$(cat "$work/state/setup.pid")
expect_pixel 710 540 $EDGE "Cancel"
click 780 535
line=$(setup_line 2)
[[ $line == *"setup exit -2: The setup ended with exit code -2. (its output: "* ]] ||
  fail "cancelled build: $line"
grep -q '^== exit code -2 after ' "$(log_of "$line")" || fail "no -2 trailer"
# The same revision again: unpacked from the archive the first build kept.
grep -q '^Unpacked quarnvale/wb-zemblo from the kept archive\.$' "$(log_of "$line")" ||
  fail "the rebuild did not use the kept archive"
kill -0 "$setup_pid" 2>/dev/null && fail "the setup still runs"
expect_pixel 650 490 $ACCENT "start screen after Cancel"
expect_pixel 710 540 $BG "no Cancel button after Cancel"

# 3. Cancel while the host stalls the download: no setup starts, the task ends.
# Without the kept archive, so that the build downloads.
rm -f "$work/state/setup.pid"
rm -rf "$home/zemblo/.cache"
touch "$ctl/stall"
within 100 test -e "$ctl/stall.on" || fail "the stall was not applied"
asked() { [ "$(wc -l <"$ctl/requests")" -gt "$1" ]; }
before=$(wc -l <"$ctl/requests")
click 749 505
within 100 asked "$before" || fail "no download request"
sleep 0.3
expect_pixel 710 540 $EDGE "Cancel during the download"
click 780 535
line=$(setup_line 3)  # well before the stall's hour is over
[[ $line == *"setup exit -2: "* ]] || fail "cancelled download: $line"
grep -q '^> ' "$(log_of "$line")" && fail "the setup command was started"
setup_runs && fail "the setup ran"
expect_pixel 650 490 $ACCENT "start screen after the cancelled download"

# 4. The download works again: build to the end.
rm "$ctl/stall"
within 100 test ! -e "$ctl/stall.on" || fail "the stall was not lifted"
touch "$gate"
click 749 505
line=$(setup_line 4)
[[ $line == *"setup exit 0: "* ]] || fail "build after the stall: $line"
expect_pixel 40 225 $ACCENT "Play button after building again"

stop_app
echo "builds under Xvfb: ok"
