#!/bin/bash
# The progress screen of a running build under Xvfb while the setup is idle (it
# printed a progress line and sleeps; the bar's highlight sweeps, the time counts):
# CPU over SECS seconds of the program and of the X server, medians of RUNS runs.
# ACCESS=1: with the accessibility bus and a screen reader's stand-in (bench/lib.sh).
#   bench/progress_bench.sh [secs [runs]]      (BIN, BUILD, ACCESS: see bench/lib.sh)
source "$(dirname "$0")/lib.sh"
SECS=${1:-10}
RUNS=${2:-3}
mkdir -p "$work/project"
cat >"$work/project/setup.sh" <<'SETUP'
echo "[3/11] Waiting for nothing"
: >"$BENCH_STATE/started"
exec sleep 3600
SETUP
start_bench_host "$work/project"
start_window_server
start_bench_access_bus
machine_load
for i in $(seq "$RUNS"); do
  rm -rf "$work/home" "$work/state"
  mkdir -p "$work/state"
  BENCH_STATE="$work/state" start_bench_app -build
  within 300 test -e "$work/state/started" || fail "the setup did not start"
  sleep 2  # the progress line shown, the update check done
  a0=$(cpu_of "$app") x0=$(cpu_of "$XVFB_PID") s0=$(now)
  sleep "$SECS"
  a1=$(cpu_of "$app") x1=$(cpu_of "$XVFB_PID") s1=$(now)
  echo "$(percent "$a0" "$a1" "$s0" "$s1") $(percent "$x0" "$x1" "$s0" "$s1")" >>"$work/cpu"
  stop_bench_app  # a close request: the setup's tree is killed too
done
echo "progress screen, setup idle, $SECS s, median of $RUNS runs, $(access_mode):"
echo "  program CPU:  $(awk '{ print $1 }' "$work/cpu" | median)% of one core"
echo "  X server CPU: $(awk '{ print $2 }' "$work/cpu" | median)% of one core"
