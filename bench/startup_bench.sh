#!/bin/bash
# Start-up to the first presented frame under Xvfb. ZEMBLO_FIRST_FRAME_EXIT=1 makes
# the program print the time from its static initialisation to the first present and
# end there; the whole run (exec, dynamic loading, start-up, first frame) is timed
# here too.
# HOME_NAME names the home folder (default home): HOME_NAME=田中 shows a build
# root in Japanese on the first frame, whose faces come from the system.
# Each run is made in English (ZEMBLO_LANG=en) and in LANGS' languages (default
# de), one after the other; a translated first frame must stay within 5% of
# English's (the medians of the in-process times), or the benchmark fails.
#   BUILD=build [HOME_NAME=name] [LANGS="de ja"] bench/startup_bench.sh [runs]
set -euo pipefail
BUILD=${BUILD:-build}
BIN=${BIN:-$BUILD/zemblo-installer}
RUNS=${1:-15}
work=$(mktemp -d)
xvfb=""
trap 'kill $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

. "$(dirname "$0")/../tests/scripts/lib/xvfb.sh"
start_xvfb "$work"
xvfb=$XVFB_PID

home=$work/${HOME_NAME:-home}
mkdir -p "$home" "$work/tmp"
langs=(en ${LANGS:-de})
for i in $(seq "$RUNS"); do
  for l in "${langs[@]}"; do
    s=$(date +%s%N)
    out=$(ZEMBLO_FIRST_FRAME_EXIT=1 ZEMBLO_LANG=$l HOME="$home" \
      XDG_CONFIG_HOME="$home/.config" TMPDIR="$work/tmp" "$BIN")
    e=$(date +%s%N)
    echo "$(echo "$out" | awk '{print $3}') $(((e - s) / 1000000))" >>"$work/times-$l"
  done
done
for i in $(seq "$RUNS"); do  # what the shell and date add to every run above
  s=$(date +%s%N)
  out=$(/bin/true)
  e=$(date +%s%N)
  echo $(((e - s) / 1000000))
done >"$work/base"
median() { sort -n | awk '{ v[NR] = $1 } END { printf "median %s, min %s, max %s", v[int((NR + 1) / 2)], v[1], v[NR] }'; }
middle() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for l in "${langs[@]}"; do
  echo "ZEMBLO_LANG=$l:"
  echo "  first frame, in process from start-up (ms): $(awk '{print $1}' "$work/times-$l" | median) ($RUNS runs)"
  echo "  exec to first frame (ms):                   $(awk '{print $2}' "$work/times-$l" | median)"
done
echo "  of which the shell's own fork and date (ms): $(median <"$work/base")"
en=$(awk '{print $1}' "$work/times-en" | middle)
slow=0
for l in "${langs[@]:1}"; do
  t=$(awk '{print $1}' "$work/times-$l" | middle)
  pct=$(awk -v t="$t" -v en="$en" 'BEGIN { printf "%+.1f", (t / en - 1) * 100 }')
  echo "first frame in $l against English: $t ms against $en ms ($pct%; at most +5%)"
  awk -v t="$t" -v en="$en" 'BEGIN { exit !(t > en * 1.05) }' && slow=1
done
exit "$slow"
