#!/bin/bash
# Instructions the output path spends on 8 MiB of sample setup output with its
# build log (build/bench/out_bench's BM_CleanAndOutWithLog, one pass), counted
# by callgrind over both of the pump's threads, with the split into cleaning,
# screen lines, the build log (the program's side of it; the kernel's writes
# are not counted) and the rest (reading and handing over). Unlike times on a
# shared machine the count does not drift, so two builds compare in one run
# each: BUILD=other-build bench/output_instructions.sh.
#   bench/output_instructions.sh      (BUILD: the test build folder, default build/)
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$SRC/build}
bin=$BUILD/bench/out_bench
[ -x "$bin" ] || { echo "no $bin: build the benchmarks first (scripts/test builds them)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "no valgrind: scripts/deps installs it" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*pumpOutput*' \
  "$bin" --benchmark_filter='BM_CleanAndOutWithLog$' --benchmark_min_time=0.001 >/dev/null 2>&1
# Inclusive counts, largest first: a function's own line is the first that names
# it in its own source file (call edges start with "=>").
callgrind_annotate --inclusive=yes "$out" | awk '
  function count(line) { split(line, f, " "); gsub(",", "", f[1]); return f[1] + 0 }
  /=>/ { next }
  /PROGRAM TOTALS/ { total = count($0) }
  /pump\.cpp:OutputCleaner::add/ && !clean { clean = count($0) }
  /output\.cpp:App::addOut\(/ && !lines { lines = count($0) }
  /build_log\.cpp:Transcript::add\(/ && !transcript { transcript = count($0) }
  END {
    if (!total || !clean || !lines) { print "callgrind found no output path to count" > "/dev/stderr"; exit 1 }
    mb = 8
    printf "output path, 8 MiB of sample output with its build log (instructions):\n"
    printf "  in all         %6.1f M  (%.1f M per MiB)\n", total / 1e6, total / 1e6 / mb
    printf "  cleaning       %6.1f M\n", clean / 1e6
    printf "  screen lines   %6.1f M\n", lines / 1e6
    printf "  build log      %6.1f M\n", transcript / 1e6
    printf "  the rest       %6.1f M  (reading, handing over)\n", (total - clean - lines - transcript) / 1e6
  }'
