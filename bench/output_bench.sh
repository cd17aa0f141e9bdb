#!/bin/bash
# MB megabytes of setup-like output (compiler lines, colours, a progress meter
# redrawn with carriage returns) through the pty: the installer under Xvfb, its
# build started with -build, from the setup's start to the build log's trailer
# (every byte read has then been processed), against the same setup run by
# `script -qfec ... /dev/null` with its output thrown away. Medians of RUNS.
# The installer's terminal adds no carriage return before each line feed; a
# second script run per round, with the setup's terminal set the same way
# (stty -onlcr), compares the rest of the output path like for like.
#   bench/output_bench.sh [MB [runs]]      (BIN, BUILD: see bench/lib.sh)
source "$(dirname "$0")/lib.sh"
MB=${1:-100}
RUNS=${2:-3}
mkdir -p "$work/project"
# One megabyte of sample output.
awk 'BEGIN {
  esc = sprintf("%c", 27)
  while (n < 1048576) {
    i++
    l = sprintf("[ %d%%] Building CXX object src/CMakeFiles/game.dir/render/sprite_batch_%d.cpp.o\n", i % 100, i)
    if (i % 7 == 0) l = l esc "[32m[ 23%]" esc "[0m " esc "[1mLinking CXX static library libengine.a" esc "[0m\n"
    if (i % 11 == 0) { for (p = 0; p <= 100; p += 20) l = l sprintf("\rReceiving objects: %d%% (%d/10000)", p, p * 100); l = l esc "[K\n" }
    if (i % 13 == 0) l = l sprintf("[%d/11] Step number %d\n", i % 11 + 1, i)
    if (n + length(l) > 1048576) l = substr(l, 1, 1048576 - n)
    printf "%s", l; n += length(l)
  } }' >"$work/project/sample.txt"
cat >"$work/project/setup.sh" <<SETUP
[ -z "\${SAME_MODE:-}" ] || stty -onlcr
date +%s.%N >"\$BENCH_STATE/start"
i=0
while [ \$i -lt $MB ]; do cat sample.txt; i=\$((i + 1)); done
SETUP
start_bench_host "$work/project"
start_window_server
machine_load
# The seconds from the setup's start (the time it wrote) to the time $1.
since_start() { awk -v s="$(cat "$work/state/start")" -v e="$1" 'BEGIN { printf "%.3f", e - s }'; }
# The setup under script(1), its terminal set as the installer sets it when
# $1 is given; prints the seconds from the setup's start to script's end.
under_script() {
  rm -f "$work/state/start"
  sync
  (cd "$work/project" &&
    BENCH_STATE="$work/state" SAME_MODE=${1:-} script -qfec "sh setup.sh" /dev/null >/dev/null)
  since_start "$(now)"
}
# On a shared machine single runs spread widely (both programs' times drift with
# the machine's speed): the spread says how far single runs can be trusted, and,
# from ten runs on, a bootstrap says how far the median can move: the median of
# the runs' ratios drawn again, with replacement, 1000 times, and the middle 95%
# of those medians. A fixed seed makes the same runs give the same interval.
spread() {
  sort -n | awk '
    function sortn(a, n,   i, j, x) {
      for (i = 2; i <= n; i++) {
        x = a[i]
        for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]
        a[j + 1] = x
      }
    }
    { v[NR] = $1 }
    END {
      printf "  the runs\x27 ratios: lowest %.2fx, quartiles %.2fx and %.2fx, highest %.2fx\n",
        v[1], v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)], v[NR]
      if (NR < 10) exit
      srand(17)
      for (b = 1; b <= 1000; b++) {
        for (i = 1; i <= NR; i++) d[i] = v[int(rand() * NR) + 1]
        sortn(d, NR)
        m[b] = d[int((NR + 1) / 2)]
      }
      sortn(m, 1000)
      printf "  95%% interval of the median (bootstrap): %.2fx to %.2fx\n", m[25], m[976]
    }'
}
ends() { grep -c "setup exit" "$home/.config/zemblo-launcher/launcher.log" 2>/dev/null || true; }
for i in $(seq "$RUNS"); do
  # The installer.
  rm -rf "$work/home" "$work/state"
  mkdir -p "$work/state"
  # Each run starts with nothing waiting to be written back (an earlier run's
  # 100 MB log would otherwise land on the disk during a later measurement).
  sync
  BENCH_STATE="$work/state" start_bench_app -build
  within 600 test -s "$work/state/start" || fail "the setup did not start"
  # Polled slowly so that the polling takes no CPU from the run; the end is when
  # the build log's trailer was written (its modification time).
  until [ "$(ends)" -ge 1 ]; do sleep 0.2; done
  line=$(grep "setup exit" "$home/.config/zemblo-launcher/launcher.log")
  [[ $line == *"setup exit 0"* ]] || fail "the setup failed: $line"
  cpu=$(cpu_of "$app")
  ours=$(since_start "$(stat -c %.9Y "$(log_of "$line")")")
  kill "$app"
  wait "$app" 2>/dev/null || true
  # The same setup under script(1), as it is and with the installer's mode.
  theirs=$(under_script)
  like=$(under_script 1)
  echo "$ours $theirs $cpu $like" | tee -a "$work/times" |
    awk '{ printf "  run: installer %.2f s (its CPU %.2f s in all), script %.2f s (%.2f s with stty -onlcr)\n", $1, $3, $2, $4 }'
done
o=$(awk '{ print $1 }' "$work/times" | median)
t=$(awk '{ print $2 }' "$work/times" | median)
tLike=$(awk '{ print $4 }' "$work/times" | median)
# Each run's own ratios, its installer time over the script times just after it.
ratios=$(awk '{ print $1 / $2 }' "$work/times")
likeRatios=$(awk '{ print $1 / $4 }' "$work/times")
echo "$MB MB of setup output through the pty, median of $RUNS runs:"
awk -v o="$o" -v t="$t" -v r="$(median <<<"$ratios")" 'BEGIN {
  printf "  installer %.2f s, script -qfec %.2f s; the installer takes %.2fx as long (median of the runs\x27 own ratios)\n", o, t, r }'
spread <<<"$ratios"
awk -v t="$tLike" -v r="$(median <<<"$likeRatios")" 'BEGIN {
  printf "  like for like, the setup\x27s terminal under script set as the installer sets it (stty -onlcr): script %.2f s, %.2fx\n", t, r }'
spread <<<"$likeRatios"
