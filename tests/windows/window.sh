#!/bin/bash
# The window under Wine: it opens with its title (em dash included) at 900x580
# and shows its first frame (the header band and the accent rule); a close
# request, as from its close button, ends the process with exit code 0. Pixels
# are read from Xvfb's framebuffer file.
source "$(dirname "$0")/lib.sh"
start_window_server

"$wine" "$EXE" 2>"$work/app.err" &
app=$!
pids+=($app)
find_wine_window "$TITLE dev"
[ "$WIDTH" = 900 ] && [ "$HEIGHT" = 580 ] || fail "window is ${WIDTH}x$HEIGHT"
expect_pixel 10 10 0B0E14 "header band" 300
expect_pixel 450 94 3A7BD5 "accent rule" 300
"$wine" "$WIN_BUILD/close-window.exe" "$TITLE dev" || fail "close-window found no window"
expect_exit 0
echo "window under Wine: ok"
