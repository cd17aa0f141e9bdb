#!/bin/bash
# The window idling on the start screen under Xvfb: CPU time over 10 seconds
# (from /proc/PID/stat) and the resident memory afterwards. PAD=1 plugs in a
# virtual game controller (SDL's virtual joystick) once the window is up.
#   BUILD=build [PAD=1] bench/idle_bench.sh [seconds]
set -euo pipefail
BUILD=${BUILD:-build}
BIN=${BIN:-$BUILD/zemblo-installer}
SECS=${1:-10}
work=$(mktemp -d)
app="" xvfb=""
trap 'kill $app $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

. "$(dirname "$0")/../tests/scripts/lib/xvfb.sh"
start_xvfb "$work"
xvfb=$XVFB_PID

mkdir -p "$work/home" "$work/tmp"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TMPDIR="$work/tmp" \
  ZEMBLO_VIRTUAL_PAD="${PAD:-0}" "$BIN" >/dev/null 2>&1 &
app=$!
sleep 2  # start-up done, the first frames drawn

ticks() { awk '{print $14 + $15}' /proc/$app/stat; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
s0=$(date +%s.%N)
sleep "$SECS"
t1=$(ticks)
s1=$(date +%s.%N)
rss=$(awk '/VmRSS/ {print $2}' /proc/$app/status)
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s0="$s0" -v s1="$s1" -v rss="$rss" 'BEGIN {
  cpu = (b - a) / hz; wall = s1 - s0;
  printf "idle: %.2f s CPU in %.1f s = %.2f%% of one core; resident memory %.1f MB\n",
    cpu, wall, 100 * cpu / wall, rss / 1024 }'
