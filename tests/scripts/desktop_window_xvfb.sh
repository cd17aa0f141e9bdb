#!/bin/bash
# The window on a desktop, under Xvfb on a 2560x1600 screen: its class is the
# installer's identity, the one its desktop entry names, and it carries its icon;
# where the window system reports no scale it takes the desktop's (GDK_SCALE, else
# the X resource Xft.dpi / 96), no more than lets it fit the screen, and draws the
# start screen at that scale with the pointer and clicks mapped back to the layout.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
BIN=$BUILD/zemblo-installer
source "$SRC/tests/scripts/lib/window.sh"
XVFB_SCREEN=2560x1600x24 start_window_server
remember_game oszmar-zemblo oszmar.exe
CLASS=zemblo-installer-oszmar-zemblo

# start [VAR=VALUE...]: the installer with these settings; waits for its window.
start() {
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$work/tmp" "$@" "$BIN" &
  app=$!
  pids+=($app)
  find_window "$CLASS" "Lanterns of Oszmar ${DASH} zemblo installer dev"
}
size_is() { [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ] || fail "window is ${WIDTH}x$HEIGHT, expected $1x$2 ($3)"; }

# k = 2 from GDK_SCALE: twice the size, every spot at twice its place.
start GDK_SCALE=2
size_is 1800 1160 "GDK_SCALE=2"
check_start_screen 2

# Identity: the class (name and class alike) that the desktop entry names, and
# the icon in every size the program carries.
entry=$(ls "$BUILD"/desktop/*.desktop)
wm_class=$(xprop -id "$win" WM_CLASS)
[ "$wm_class" = "WM_CLASS(STRING) = \"$CLASS\", \"$CLASS\"" ] || fail "class: $wm_class"
grep -qx "StartupWMClass=$CLASS" "$entry" || fail "$entry names another class"
icon=$(xprop -id "$win" -f _NET_WM_ICON 32c _NET_WM_ICON)
values=$(sed 's/^[^=]*= //' <<<"$icon" | tr ',' '\n' | wc -l)
[[ $icon == "_NET_WM_ICON(CARDINAL) = 16, 16, "* ]] || fail "icon: ${icon:0:80}"
[ "$values" = $((12 + 16 * 16 + 24 * 24 + 32 * 32 + 48 * 48 + 64 * 64 + 128 * 128)) ] ||
  fail "icon of $values values"
stop_app

# Without GDK_SCALE the desktop's font resolution: Xft.dpi 144 is k = 1.5;
# GDK_SCALE, when set, comes first. (A client stays connected meanwhile: the
# server would drop the resources when its last client leaves.)
xprop -root -spy RESOURCE_MANAGER >"$work/resources" 2>&1 &
pids+=($!)
within 100 test -s "$work/resources" || fail "xprop -spy did not start"  # it prints on connecting
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER $'Xft.antialias:\t1\nXft.dpi:\t144\n'
start
size_is 1350 870 "Xft.dpi 144"
expect_pixel 15 15 0B0E14 "header band"
expect_pixel 675 141 3A7BD5 "accent rule"
expect_pixel 975 735 3A7BD5 "main button"
stop_app
start GDK_SCALE=1
size_is 900 580 "GDK_SCALE=1 before Xft.dpi 144"
stop_app
xprop -root -remove RESOURCE_MANAGER

# k = 3 would not fit a 1600-pixel screen: the window fills its height instead.
start GDK_SCALE=3
[ "$WIDTH" -le 2560 ] && [ "$HEIGHT" -le 1600 ] && [ "$HEIGHT" -ge 1599 ] ||
  fail "window is ${WIDTH}x$HEIGHT with GDK_SCALE=3 on a 2560x1600 screen"
[ "$WIDTH" = $((900 * HEIGHT / 580)) ] || [ "$WIDTH" = $((900 * (HEIGHT + 1) / 580)) ] ||
  fail "window is ${WIDTH}x$HEIGHT: not the layout's shape"
expect_pixel 20 20 0B0E14 "header band"
stop_app
echo "window on a desktop: ok"
