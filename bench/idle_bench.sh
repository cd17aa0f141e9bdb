#!/bin/bash
# The installer idling on its start screen under Xvfb, its update check done: CPU
# over SECS seconds (from /proc/PID/stat, the program and the X server apart) and
# the resident memory afterwards, with /proc/PID/smaps_rollup's split. Runs RUNS
# times and prints the medians. PAD=1 plugs in a virtual game controller (SDL's
# virtual joystick) once the window is up. ACCESS=1 measures with the
# accessibility bus running and a screen reader's stand-in connected (bench/lib.sh).
# SMAPS=FILE writes the last run's resident memory by mapping (largest first) to
# FILE: which libraries and which of the program's own pages it is made of.
#   bench/idle_bench.sh [secs [runs]]      (BIN, BUILD, ACCESS: see bench/lib.sh)
source "$(dirname "$0")/lib.sh"
SECS=${1:-10}
RUNS=${2:-3}
mkdir -p "$work/project"
: >"$work/project/setup.sh"
start_bench_host "$work/project"
start_window_server
start_bench_access_bus
machine_load
for i in $(seq "$RUNS"); do
  rm -rf "$work/home"
  ZEMBLO_VIRTUAL_PAD="${PAD:-0}" start_bench_app
  sleep 3  # start-up, the update check and the first frames done
  a0=$(cpu_of "$app") x0=$(cpu_of "$XVFB_PID") s0=$(now)
  sleep "$SECS"
  a1=$(cpu_of "$app") x1=$(cpu_of "$XVFB_PID") s1=$(now)
  rss=$(awk '/^Rss:/ { print $2 }' "/proc/$app/smaps_rollup")
  echo "$(percent "$a0" "$a1" "$s0" "$s1") $(percent "$x0" "$x1" "$s0" "$s1") $rss" >>"$work/idle"
  [ "$i" = "$RUNS" ] && [ -n "${SMAPS:-}" ] &&
    awk -v program="$(readlink -f "$BIN")" -f "$SRC/bench/smaps_by_mapping.awk" "/proc/$app/smaps" |
    sort -rn >"$SMAPS"
  [ "$i" = "$RUNS" ] && grep -E '^(Rss|Pss_Anon|Pss_File|Pss_Shmem|Anonymous):' "/proc/$app/smaps_rollup" |
    awk '{ printf "  last run, %s %.1f MiB\n", $1, $2 / 1024 }'
  stop_bench_app
done
echo "idle start screen, $SECS s, median of $RUNS runs, $(access_mode):"
echo "  program CPU:  $(awk '{ print $1 }' "$work/idle" | median)% of one core"
echo "  X server CPU: $(awk '{ print $2 }' "$work/idle" | median)% of one core"
echo "  resident memory: $(awk '{ print $3 }' "$work/idle" | median | awk '{ printf "%.1f", $1 / 1024 }') MiB"
