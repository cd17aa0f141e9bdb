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
work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/home/zemblo/logs/* "$work"/home/.config/zemblo-launcher/launcher.log; do
    [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
  done
  exit 1
}

# Waits up to $1 tenths of a second for the command to succeed.
within() {
  local n=$1
  shift
  for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# The fake code host.
ctl=$work/ctl
"$BUILD/fake-code-host" --control "$ctl" \
  --archive quarnvale/wb-zemblo "$COMMIT" "$SRC/tests/fixtures/window_project" "wb-zemblo-$COMMIT" \
  >"$work/host.out" &
pids+=($!)
within 100 test -s "$work/host.out" || fail "the fake code host did not start"
url=$(head -1 "$work/host.out")

# The X server.
. "$(dirname "$0")/lib/xvfb.sh"
start_xvfb "$work" || fail "Xvfb did not start"
pids+=("$XVFB_PID")

# The pixel at window position (x, y) as RRGGBB (the framebuffer is an XWD file).
pixel() {
  local fb=$work/Xvfb_screen0 h
  read -r -a h < <(od -An -tu4 --endian=big -N 80 "$fb" | tr -s ' \n' ' ')
  local off=$((h[0] + h[19] * 12 + (wy + $2) * h[12] + (wx + $1) * h[11] / 8))
  od -An -tx1 -j "$off" -N 3 "$fb" | awk '{ print toupper($3 $2 $1) }'
}
is_pixel() { [ "$(pixel "$1" "$2")" = "$3" ]; }
expect_pixel() {
  within 50 is_pixel "$1" "$2" "$3" || fail "$4: pixel ($1, $2) is $(pixel "$1" "$2"), expected $3"
}
click() { xdotool mousemove $((wx + $1)) $((wy + $2)) click 1; }

ACCENT=3A7BD5 EDGE=2A3142 BG=10131A

# A remembered game folder, so "Build my zemblo" is active.
home=$work/home
conf=$home/.config/zemblo-launcher
launcher_log=$conf/launcher.log
mkdir -p "$conf" "$work/tmp" "$work/game" "$work/state"
: >"$work/game/wb.exe"
printf '{"game": "%s"}' "$work/game" >"$conf/wb-zemblo.json"
gate=$work/gate

HOME=$home XDG_CONFIG_HOME=$home/.config TMPDIR=$work/tmp \
  ZEMBLO_API_BASE=$url ZEMBLO_RAW_BASE=$url ZEMBLO_WEB_BASE=$url \
  WB_GATE=$gate WB_STATE=$work/state "$BUILD/zemblo-build-window" &
app=$!
pids+=($app)
win=$(timeout 20 xdotool search --sync --classname '^zemblo-build-window$' | head -1 || true)
[ -n "$win" ] || fail "no window"
[[ $(xdotool getwindowname "$win") == "Window Build Test "*" zemblo installer "* ]] ||
  fail "the window's title is $(xdotool getwindowname "$win")"
eval "$(xdotool getwindowgeometry --shell "$win")"
wx=$X wy=$Y

# Whether the launcher log has at least $1 setup lines.
has_ends() { [ "$(grep -c "setup exit" "$launcher_log" 2>/dev/null || true)" -ge "$1" ] 2>/dev/null; }
# Waits for the launcher log's setup line number $1 and prints it.
setup_line() {
  within 200 has_ends "$1" || fail "no setup line $1 in the launcher log"
  grep "setup exit" "$launcher_log" | sed -n "$1p"
}
# The build log named in a launcher-log line.
log_of() { sed -n 's/.*(its output: \(.*\))$/\1/p' <<<"$1"; }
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
kill -0 "$setup_pid" 2>/dev/null && fail "the setup still runs"
expect_pixel 650 490 $ACCENT "start screen after Cancel"
expect_pixel 710 540 $BG "no Cancel button after Cancel"

# 3. Cancel while the host stalls the download: no setup starts, the task ends.
rm -f "$work/state/setup.pid"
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

kill -TERM "$app"
code=0
wait "$app" || code=$?
[ "$code" = 0 ] || fail "exit code $code after SIGTERM"
echo "builds under Xvfb: ok"
