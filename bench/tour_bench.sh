#!/bin/bash
# Wall time of the single-game installer's screenshot tour without a display.
#   BUILD=build bench/tour_bench.sh [runs]
set -euo pipefail
BUILD=${BUILD:-build}
BIN=${BIN:-$BUILD/zemblo-installer}
RUNS=${1:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/tmp"
for i in $(seq "$RUNS"); do
  rm -rf "$work/shots"
  s=$(date +%s%N)
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    TMPDIR="$work/tmp" "$BIN" -shots "$work/shots"
  e=$(date +%s%N)
  echo "$(((e - s) / 1000000)) $(ls "$work/shots" | wc -l)"
done | sort -n | awk '{ t[NR] = $1; p = $2 } END {
  printf "tour: median %d ms, min %d, max %d over %d runs; %d pictures\n",
    t[int((NR + 1) / 2)], t[1], t[NR], NR, p }'
