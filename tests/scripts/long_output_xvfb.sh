#!/bin/bash
# The real window against output and state that are too long to draw whole:
# 1. a setup that prints ten megabytes on one line, its "Setup stopped:" in the
#    middle, and fails: the failure screen comes soon after the setup's exit, the
#    reason is found, memory stays bounded, and SIGTERM still ends the program;
# 2. a build root of a million bytes, as much as a state file of at most 1 MiB
#    holds, and the start screen is drawn; a state file of ten megabytes is not
#    read, and the start screen comes with the defaults;
# 3. Cancel on a setup that ignores SIGTERM: the start screen comes at once.
# Prints the times and the peak memory it saw.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
COMMIT=1111111111111111111111111111111111111111  # as in tests/variants/build_window.cmake
source "$SRC/tests/scripts/lib/window.sh"

# The project: its setup does what the file "mode" says.
project=$work/project
mkdir -p "$project"
cat >"$project/setup.sh" <<'EOF'
#!/bin/sh
case $(cat "$WB_STATE/mode") in
long)
  head -c 5000000 /dev/zero | tr '\0' a
  printf 'Setup stopped: the line was too long.'
  head -c 5000000 /dev/zero | tr '\0' ' '
  date +%s.%N >"$WB_STATE/exit.time"
  exit 7
  ;;
wait)
  trap '' TERM
  echo $$ >"$WB_STATE/setup.pid"
  echo "[1/2] Waiting"
  while :; do sleep 1; done
  ;;
esac
EOF
start_project_host "$project"
start_window_server

ACCENT=3A7BD5 EDGE=2A3142
home=$work/home
conf=$home/.config/zemblo-launcher
launcher_log=$conf/launcher.log
mkdir -p "$conf" "$work/tmp" "$work/game" "$work/state"
: >"$work/game/wb.exe"
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }

# Starts the installer with these arguments; sets app and the window.
start_app() {
  HOME=$home XDG_CONFIG_HOME=$home/.config TMPDIR=$work/tmp \
    ZEMBLO_API_BASE=$url ZEMBLO_RAW_BASE=$url ZEMBLO_WEB_BASE=$url \
    WB_STATE=$work/state "$BUILD/zemblo-build-window" "$@" &
  app=$!
  pids+=($app)
  find_window zemblo-installer-wb-zemblo "Window Build Test ${DASH} zemblo installer dev"
}
fail_screen() { is_pixel 710 540 $ACCENT; }  # "Try again"

# 1. Ten megabytes on one line.
printf '{"game": "%s"}' "$work/game" >"$conf/wb-zemblo.json"
echo long >"$work/state/mode"
start_app -build
within 1200 test -s "$work/state/exit.time" || fail "the setup did not end"
exited=$(cat "$work/state/exit.time")
within 600 fail_screen || fail "no failure screen a minute after the setup's exit"
shown=$(since "$exited")
peak=$(awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$app/status")
[ "$peak" -lt 400 ] || fail "peak resident memory $peak MB"
grep -q "setup exit 7: The line was too long. (its output: " "$launcher_log" ||
  fail "no reason from the middle of the line: $(grep 'setup exit' "$launcher_log")"
log=$(ls "$home"/zemblo/logs/*.log)
[ "$(grep -c a "$log")" -ge 1 ] && [ "$(wc -c <"$log")" -gt 10000000 ] || fail "the build log lost bytes"
term_app

# 2. A build root of a million bytes; then a state file of ten megabytes.
state_with_root() {
  {
    printf '{"game": "%s", "root": "/' "$work/game"
    head -c "$1" /dev/zero | tr '\0' r
    printf '"}'
  } >"$conf/wb-zemblo.json"
}
state_with_root 1000000
started=$(now)
start_app
within 600 is_pixel 650 490 $ACCENT || fail "the start screen with a long root was not drawn"
drawn=$(since "$started")
term_app
state_with_root 10000000
start_app
# The game is not remembered: the main button waits for a folder.
within 600 is_pixel 650 490 1A1F2B || fail "a state file of 10 MB was read"
term_app

# 3. Cancel on a setup that ignores SIGTERM.
printf '{"game": "%s"}' "$work/game" >"$conf/wb-zemblo.json"
echo wait >"$work/state/mode"
start_app -build
within 600 test -s "$work/state/setup.pid" || fail "the setup did not start"
expect_pixel 710 540 $EDGE "Cancel"
clicked=$(now)
click 780 535
within 600 is_pixel 650 490 $ACCENT || fail "no start screen after Cancel"
cancelled=$(since "$clicked")
within 300 eval '! kill -0 "$(cat "$work/state/setup.pid")" 2>/dev/null' || fail "the setup still runs"
term_app

echo "setup exit to failure screen with a 10 MB line: $shown s; peak RSS $peak MB"
echo "start screen with a 1 MB root: $drawn s from start; Cancel to start screen: $cancelled s"
echo "long output under Xvfb: ok"
