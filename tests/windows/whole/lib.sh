# Shared by the whole-build scripts under Wine: the Wine helpers of ../lib.sh,
# the installer zemblo-wine-build.exe (win/program_tests.cmake), whose Windows
# setup is the cmd script of tests/fixtures/wine_project, the fake code host
# serving that project and its assets, and the steps a player takes.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

COMMIT=3333333333333333333333333333333333333333  # as in win/program_tests.cmake
PROJECT=$SRC/tests/fixtures/wine_project
WTITLE="Wine Build Test ${DASH} zemblo installer dev"
ACCENT=3A7BD5 PANEL=1A1F2B BG=10131A GOOD=4CC38A WARN=E5B450 LOGBG=0A0C11
state_file=$appdata/zemblo-launcher/wn-zemblo.json
ctl=$work/ctl        # the fake code host's control folder
gates=$work/gates    # what the setup does, and the gates it waits for
tools=$work/tools    # first on Wine's search path: probe.exe, stand-ins
shots=$WIN_BUILD/wine-whole-shots
figures=$WIN_BUILD/wine-whole-figures.txt
mkdir -p "$gates" "$tools" "$shots"
rm -f "$shots/failed-$(basename "$0" .sh).png"
cp "$WIN_BUILD/probe.exe" "$tools/"

# The form of a Z: path from Wine on this side.
unixpath() {
  local p=${1#Z:}
  echo "${p//\\//}"
}

# Ends the fake code host that serve started, if any.
stop_host() {
  [ -n "${host_pid:-}" ] || return 0
  kill "$host_pid" 2>/dev/null || true
  wait "$host_pid" 2>/dev/null || true
}

# serve [FOLDER [REF]]: (re)starts the fake code host with FOLDER (the test
# project by default) as the project's archive at REF (COMMIT by default), and
# the assets; sets url.
serve() {
  local folder=${1:-$PROJECT} ref=${2:-$COMMIT}
  stop_host
  start_host --control "$ctl" --archive quarnvale/wn-zemblo "$ref" "$folder" "wn-zemblo-$ref" \
    --archive quarnvale/wn-assets v2 "$SRC/tests/fixtures/build_assets" wn-assets-v2
  host_pid=${pids[-1]}
}

# remember GAME ROOT [PICKED...]: the state file as a previous run left it, with
# these folders (given as paths here; GAME may be empty) and ticked targets.
remember() {
  mkdir -p "$(dirname "$state_file")"
  python3 -c 'import json, sys
g, r, *p = sys.argv[1:]
print(json.dumps({"game": g, "root": r, "picked": p or None}))' \
    "${1:+$(winpath "$1")}" "$(winpath "$2")" "${@:3}" >"$state_file"
}

# A game folder holding the game's file: game_folder PATH.
game_folder() {
  mkdir -p "$1"
  : >"$1/wn.exe"
}

# start_installer [VAR=VALUE...]: the test installer against the fake code
# host, with these settings; waits for its window. Sets app, win, wx and wy.
start_installer() {
  start_wine_app zemblo-wine-build.exe "$WTITLE" WINEPATH="$(winpath "$tools")" \
    ZT_GATES="$(winpath "$gates")" "$@"
}

# Closes the window as its close button does; the installer ends with code 0.
close_installer() { close_wine_app "$WTITLE"; }

# The player's way to a build when targets are ticked already: "Choose what to
# build", then "Build N".
build_ticked() {
  expect_pixel 650 490 $ACCENT "Choose what to build" 300
  click 749 505
  expect_pixel 670 537 $ACCENT "Build, active with ticks" 300
  click 764 537
  rest
}

# internet_settings FLAGS [PROXY [SCRIPT]]: the user's connection settings in
# Internet Settings, the record that the system's proxy dialog writes: version
# 0x46, a counter, FLAGS (1 direct, 2 a fixed proxy, 4 an automatic-configuration
# script, 8 automatic detection), the fixed PROXY ("host:port"), an empty bypass
# list, the SCRIPT's address and the record's tail. Removed when the test ends.
settings_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Connections'
internet_settings() {
  local record
  record=$(python3 -c 'import struct, sys
flags, proxy, script = int(sys.argv[1]), sys.argv[2].encode(), sys.argv[3].encode()
print((struct.pack("<IIII", 0x46, 1, flags, len(proxy)) + proxy + struct.pack("<I", 0) +
       struct.pack("<I", len(script)) + script + bytes(32)).hex())' "$1" "${2:-}" "${3:-}")
  timeout 60 "$wine" reg add "$settings_key" /v DefaultConnectionSettings /t REG_BINARY \
    /d "$record" /f >/dev/null 2>&1 || fail "wine reg add failed"
  settings_made=1
}
eval "settings_$(declare -f cleanup)"
cleanup() {
  [ -z "${settings_made:-}" ] ||
    timeout 60 "$wine" reg delete "$settings_key" /v DefaultConnectionSettings /f >/dev/null 2>&1 ||
    true
  settings_cleanup
}

# start_proxy [--password]: the loopback proxy of the tests (test-proxy of the
# Linux build), noting every request's first line in $work/proxied; sets proxy
# ("http://127.0.0.1:PORT").
start_proxy() {
  "$LINUX_BUILD/test-proxy" "$@" "$work/proxied" >"$work/proxy.out" &
  pids+=($!)
  within 100 test -s "$work/proxy.out" || fail "the test proxy did not start"
  proxy=$(head -1 "$work/proxy.out")
}

# Moves the pointer where no screen has a button, so none is drawn hovered.
rest() { xdotool mousemove $((wx + 885)) $((wy + 570)); }

# Progress screen, failure screen (its log panel's right end, never reached by
# text, and "Try again"), start screen with the main button active.
on_progress() { is_pixel 710 540 2A3142 && is_pixel 40 540 2A3142; }
on_failure() { is_pixel 855 300 $LOGBG && is_pixel 670 537 $ACCENT; }
on_start() { is_pixel 650 490 $ACCENT && is_pixel 62 167 $GOOD; }
not_pixel() { ! is_pixel "$@"; }
expect_screen() {
  within "${3:-300}" "on_$1" || fail "$2: not the $1 screen (pixel (855, 300) $(pixel 855 300))"
}

# The build log of launcher-log line N, as a path here: build_log N [TENTHS].
build_log() {
  local line
  line=$(setup_line "$@")
  unixpath "$(log_of "$line")"
}

# The Wine processes of this script's setup tree still running, one "PID
# COMMAND" a line: the setup's cmd (its game folder is here), the "probe tree"
# that it starts (with the gates' folder as a mark), and the "PATH\probe.exe
# middle" and "PATH\probe.exe leaf" started from this script's tools folder.
# Processes of other Wine tests on the same machine are not counted.
setup_tree() {
  pgrep -af 'setup\.cmd|probe(\.exe)? (tree|middle|leaf)' | grep -F "$(winpath "$work")" || true
}
tree_gone() { [ -z "$(setup_tree)" ]; }
leaf_runs() { setup_tree | grep -q 'probe\.exe leaf'; }

# Keeps the window as it is now: shot NAME saves $shots/NAME.png.
shot() {
  python3 "$SRC/tests/windows/window_png.py" "$work/Xvfb_screen0" "$wx" "$wy" 900 580 \
    "$shots/$1.png"
}

# Times for the closing figures: now, and seconds since a time.
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
# figure TEXT: says it and keeps it in $figures.
figure() {
  echo "figure: $*"
  echo "$(date -u +%FT%TZ) $*" >>"$figures"
}

# A failure also shows the build logs and keeps the whole screen
# (tests/scripts/lib/xvfb.sh) as it was, in $shots/failed-SCRIPT.png.
eval "base_$(declare -f fail)"
fail() {
  [ -e "$work/Xvfb_screen0" ] && python3 "$SRC/tests/windows/window_png.py" "$work/Xvfb_screen0" \
    0 0 1280 800 "$shots/failed-$(basename "$0" .sh).png" 2>/dev/null || true
  find "$work" -path '*/logs/*.log' -exec sh -c 'echo "--- $1"; cat -A "$1"' _ {} \; >&2
  base_fail "$@"
}

# A build of the first target into $work/root whose setup stops at once (the
# download is what is watched): the build log's header names $proxy, and every
# request the host saw came through the proxy. Leaves $log.
build_through_proxy() {
  game_folder "$work/game"
  remember "$work/game" "$work/root" alpha
  touch "$gates/exit3"
  start_installer
  build_ticked
  local line asked proxied
  line=$(setup_line 1 600)
  log=$(unixpath "$(log_of "$line")")
  grep -qxF "proxy: $proxy" "$log" || fail "no proxy line in the header: $(head -6 "$log")"
  grep -q '^Downloaded quarnvale/wn-zemblo: ' "$log" || fail "no download in $log"
  asked=$(wc -l <"$ctl/requests")
  proxied=$(grep -c '^GET http://127\.0\.0\.1:[0-9]*/' "$work/proxied" || true)
  [ "$asked" -gt 0 ] && [ "$proxied" = "$asked" ] ||
    fail "the host saw $asked requests, the proxy carried $proxied: $(cat "$work/proxied")"
}
