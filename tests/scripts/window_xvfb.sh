#!/bin/bash
# The real window under Xvfb: it opens with its title at 900x580, shows the start
# screen, lights a button under the pointer, answers a click, and ends with exit
# code 0 on SIGTERM and on SIGINT. Pixels are read from Xvfb's framebuffer file.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
BIN=$BUILD/zemblo-installer
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

. "$(dirname "$0")/lib/xvfb.sh"
start_xvfb "$work"
pids+=("$XVFB_PID")

# The pixel at (x, y) of the screen as RRGGBB (the framebuffer is an XWD file).
pixel() {
  local fb=$work/Xvfb_screen0 h
  read -r -a h < <(od -An -tu4 --endian=big -N 80 "$fb" | tr -s ' \n' ' ')
  # header size, ..., bits per pixel [11], bytes per line [12], ..., colour count [19]
  local off=$((h[0] + h[19] * 12 + $2 * h[12] + $1 * h[11] / 8))
  od -An -tx1 -j "$off" -N 3 "$fb" | awk '{ print toupper($3 $2 $1) }'
}
# Waits until the pixel at window position (x, y) has the colour.
expect_pixel() {
  local got
  for _ in $(seq 50); do
    got=$(pixel $((wx + $1)) $((wy + $2)))
    [ "$got" = "$3" ] && return 0
    sleep 0.1
  done
  fail "$4: pixel ($1, $2) is $got, expected $3"
}

# A game folder remembered in the state file, so the main button is active.
mkdir -p "$work/home/.config/zemblo-launcher" "$work/tmp" "$work/game"
: >"$work/game/oszmar.exe"
printf '{"game": "%s"}' "$work/game" >"$work/home/.config/zemblo-launcher/oszmar-zemblo.json"

start() {
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TMPDIR="$work/tmp" "$BIN" &
  app=$!
  pids+=($app)
  win=$(timeout 20 xdotool search --sync --classname '^zemblo-installer$' | head -1 || true)
  [ -n "$win" ] || fail "no window"
  [[ $(xdotool getwindowname "$win") == "Lanterns of Oszmar "*" zemblo installer "* ]] ||
    fail "the window's title is $(xdotool getwindowname "$win")"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$WIDTH" = 900 ] && [ "$HEIGHT" = 580 ] || fail "window is ${WIDTH}x$HEIGHT"
  wx=$X wy=$Y
}
stop() {
  kill -"$1" "$app"
  local code=0
  wait "$app" || code=$?
  [ "$code" = 0 ] || fail "exit code $code after SIG$1"
}

start
expect_pixel 450 94 3A7BD5 "accent rule"
expect_pixel 10 10 0B0E14 "header band"
expect_pixel 62 167 4CC38A "found dot"
expect_pixel 680 168 2A3142 "Choose folder button"
expect_pixel 650 490 3A7BD5 "main button"
xdotool mousemove $((wx + 750)) $((wy + 182))
expect_pixel 680 168 42495A "Choose folder button under the pointer"
xdotool mousemove $((wx + 700)) $((wy + 520)) click 1
expect_pixel 650 490 10131A "main button gone after the click"
stop TERM

start
expect_pixel 450 94 3A7BD5 "accent rule"
stop INT
echo "window under Xvfb: ok"
