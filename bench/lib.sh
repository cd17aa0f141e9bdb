# Sourced by the whole-program benchmarks: the installer as it ships (RelWithDebInfo,
# a versioned build, so its update check runs at start), an Xvfb server, the fake
# code host on loopback, and CPU figures read from /proc.
#
# BIN: the installer to measure (default: build-bench/zemblo-installer, built here
# from the default preset with ZEMBLO_VERSION=v0.4.0 when it is missing).
# BUILD: the test build folder whose fake-code-host is used (default: build).
# ACCESS=1: in a private D-Bus session with an accessibility bus, and with a
# screen reader's stand-in (tests/tools/access_client.py listen) connected to
# the program once it is up: what the accessible tree and its bridge cost.
set -euo pipefail
if [ "${ACCESS:-0}" = 1 ] && [ -z "${ZEMBLO_ACCESS_SESSION:-}" ]; then
  exec env ZEMBLO_ACCESS_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi
SRC=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD:-$SRC/build}
COMMIT=3f9c1d2e8b7a6f5e4d3c2b1a0f9e8d7c6b5a4f3e  # ZEMBLO_COMMIT's default
REPO=quarnvale/oszmar-zemblo                     # game/launcher.json
source "$SRC/tests/scripts/lib/window.sh"         # work, pids, within, start_host, Xvfb

if [ -z "${BIN:-}" ]; then
  BIN=$SRC/build-bench/zemblo-installer
  if [ ! -x "$BIN" ]; then
    echo "building the versioned installer in build-bench/ ..." >&2
    cmake -S "$SRC" -B "$SRC/build-bench" --preset default -DZEMBLO_VERSION=v0.4.0 \
      -DZEMBLO_TESTS=OFF -DZEMBLO_BENCH=OFF >/dev/null
    cmake --build "$SRC/build-bench" --target zemblo-installer >/dev/null
  fi
fi
[ -x "$BUILD/fake-code-host" ] || { echo "no $BUILD/fake-code-host: build the tests first" >&2; exit 1; }

# Starts the fake code host serving the project folder DIR as the source archive
# and a newer release (v0.5.0), so the update check finds something.
start_bench_host() {
  printf '{"title": "Lanterns of Oszmar", "repo": "%s"}' "$REPO" >"$work/release.json"
  start_host --archive "$REPO" "$COMMIT" "$1" "oszmar-zemblo-$COMMIT" \
    --release "$REPO" v0.5.0 "$work/release.json"
}

# Starts the installer in a home whose state file remembers a game folder, against
# the fake code host; flags follow. Sets app and home. With ACCESS=1 the
# reader's stand-in connects to it (and is ended with it: stop_bench_app).
start_bench_app() {
  remember_game oszmar-zemblo oszmar.exe
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$work/tmp" \
    ZEMBLO_API_BASE="$url" ZEMBLO_RAW_BASE="$url" ZEMBLO_WEB_BASE="$url" \
    "$BIN" "$@" >/dev/null 2>&1 &
  app=$!
  pids+=($app)
  [ "${ACCESS:-0}" = 1 ] || return 0
  APP=zemblo-installer-oszmar-zemblo /usr/bin/python3 "$SRC/tests/tools/access_client.py" listen \
    >"$work/reader.out" &
  reader=$!
  pids+=($reader)
  within 600 grep -q listening "$work/reader.out" || fail "the reader's stand-in did not connect"
}

# Ends the installer (and the reader's stand-in).
stop_bench_app() {
  kill "$app"
  wait "$app" 2>/dev/null || true
  if [ -n "${reader:-}" ]; then
    kill "$reader" 2>/dev/null || true
    wait "$reader" 2>/dev/null || true
  fi
}

# With ACCESS=1, the session's accessibility bus (tests/scripts/lib/window.sh).
start_bench_access_bus() {
  [ "${ACCESS:-0}" = 1 ] || return 0
  start_access_bus
}

# What the figures were taken with.
access_mode() {
  if [ "${ACCESS:-0}" = 1 ]; then echo "accessibility bus and a reader connected"; else echo "no accessibility client"; fi
}

# CPU seconds a process has used so far (user + system).
cpu_of() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%.3f", ($14 + $15) / hz }' "/proc/$1/stat"; }
now() { date +%s.%N; }
# percent CPU_BEFORE CPU_AFTER WALL_BEFORE WALL_AFTER: percent of one core.
percent() { awk -v a="$1" -v b="$2" -v s="$3" -v e="$4" 'BEGIN { printf "%.2f", 100 * (b - a) / (e - s) }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
machine_load() { echo "machine load: $(uptime | sed 's/.*load average/load average/')"; }
