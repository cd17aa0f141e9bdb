#!/bin/bash
# The real window under Xvfb: it opens with its title at 900x580, shows the start
# screen, lights a button under the pointer, answers a click, and ends with exit
# code 0 on SIGTERM and on SIGINT. Pixels are read from Xvfb's framebuffer file.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
BIN=$BUILD/zemblo-installer
source "$SRC/tests/scripts/lib/window.sh"
start_window_server

# A game folder remembered in the state file, so the main button is active.
mkdir -p "$work/home/.config/zemblo-launcher" "$work/tmp" "$work/game"
: >"$work/game/oszmar.exe"
printf '{"game": "%s"}' "$work/game" >"$work/home/.config/zemblo-launcher/oszmar-zemblo.json"

start() {
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TMPDIR="$work/tmp" "$BIN" &
  app=$!
  pids+=($app)
  find_window zemblo-installer-oszmar-zemblo "Lanterns of Oszmar ${DASH} zemblo installer dev"
  [ "$WIDTH" = 900 ] && [ "$HEIGHT" = 580 ] || fail "window is ${WIDTH}x$HEIGHT"
}

start
check_start_screen
stop_app TERM

start
expect_pixel 450 94 3A7BD5 "accent rule"
stop_app INT
echo "window under Xvfb: ok"
