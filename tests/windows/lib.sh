# Shared by the scripts that run the Windows program under Wine (scripts/test-windows
# runs them through ctest): lib/window.sh of the Linux window scripts (a work
# folder, Xvfb, the fake code host, pixels) with the Linux build as its BUILD, and
# what Wine adds. Needs WIN_BUILD (the Windows build), LINUX_BUILD (a Linux build
# holding zemblo-installer and fake-code-host), SRC, and the WINEPREFIX that
# scripts/test-windows makes.
set -euo pipefail
WIN_BUILD=${WIN_BUILD:?WIN_BUILD must name the Windows build folder}
LINUX_BUILD=${LINUX_BUILD:?LINUX_BUILD must name a Linux build folder}
SRC=${SRC:?SRC must name the source folder}
: "${WINEPREFIX:?WINEPREFIX must name a Wine prefix (scripts/test-windows makes one)}"
for f in zemblo-installer fake-code-host; do
  [ -x "$LINUX_BUILD/$f" ] || { echo "FAIL: no $LINUX_BUILD/$f: build it with scripts/build" >&2; exit 1; }
done
BUILD=$LINUX_BUILD
source "$SRC/tests/scripts/lib/window.sh"

# A program's windows go to the prefix's desktop process while one runs. One
# started by a program run without a display (wineboot, ctest's listing of the
# gtest programs' tests, the units' tests) has no display driver and refuses
# every window while it lasts, some seconds after its last program has left; so
# the script waits for the desktop to go, and its programs start one anew on
# its own display.
desktop_gone() {
  local p
  for p in $(pgrep -f 'explorer\.exe /desktop'); do
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$p/environ" 2>/dev/null && return 1
  done
  return 0
}
if ! desktop_gone; then
  waited=$SECONDS
  within 600 desktop_gone || fail "the Wine prefix's desktop did not end within 60 s"
  echo "waited $((SECONDS - waited)) s for the Wine prefix's desktop to end" >&2
fi

# Wine makes the UTF-16 command line from the arguments by the locale's character set.
export LC_ALL=C.UTF-8
wine=$(command -v wine || command -v wine64)
EXE=$WIN_BUILD/zemblo-installer.exe
TITLE="Lanterns of Oszmar ${DASH} zemblo installer"

# The Windows form of an absolute path: Wine's drive Z: is the root folder.
winpath() { echo "Z:${1//\//\\}"; }
# A text as the launcher log writes it: each backslash doubled.
logged() { printf '%s' "${1//\\/\\\\}"; }

# %APPDATA%\zemblo-launcher of the prefix's user, emptied for each script: the
# launcher log and the state files.
for d in "$WINEPREFIX"/drive_c/users/*/AppData/Roaming; do appdata=$d; done
[ -d "${appdata:-}" ] || { echo "FAIL: no AppData folder in $WINEPREFIX" >&2; exit 1; }
launcher_log=$appdata/zemblo-launcher/launcher.log
rm -rf "$appdata/zemblo-launcher"

fail() {
  echo "FAIL: $*" >&2
  for f in "$launcher_log" "$work"/*.err; do
    [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
  done
  exit 1
}

# find_wine_window TITLE: waits for the visible window with exactly this title
# (Wine's start is slow on a busy machine); sets win, wx, wy, WIDTH and HEIGHT.
find_wine_window() {
  win=$(timeout 120 xdotool search --sync --onlyvisible --name "^$1\$" | head -1 || true)
  [ -n "$win" ] || fail "no window titled $1"
  [ "$(title)" = "$1" ] || fail "the window's title is $(title), expected $1"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  wx=$X wy=$Y
}

# serve_release [ARG...]: the fake code host (start_host, its ARGs first)
# publishing v9.9.9 of the game's project, whose archive is an empty project.
serve_release() {
  mkdir -p "$work/source"
  : >"$work/source/README"
  start_host "$@" --archive quarnvale/oszmar-zemblo v9.9.9 "$work/source" oszmar-zemblo \
    --release quarnvale/oszmar-zemblo v9.9.9 "$SRC/game/launcher.json"
}

# start_wine_app EXE TITLE [VAR=VALUE...]: the installer EXE of the Windows
# build against the fake code host, with these settings; waits for its window
# titled TITLE. Sets app, win, wx and wy. close_wine_app TITLE closes that
# window as its close button does and expects the program to end with code 0.
start_wine_app() {
  local exe=$1 title=$2
  shift 2
  env ZEMBLO_API_BASE="$url" ZEMBLO_RAW_BASE="$url" ZEMBLO_WEB_BASE="$url" "$@" \
    "$wine" "$WIN_BUILD/$exe" 2>>"$work/app.err" &
  app=$!
  pids+=($app)
  find_wine_window "$title"
}
close_wine_app() {
  "$wine" "$WIN_BUILD/close-window.exe" "$1" || fail "close-window found no window"
  expect_exit 0
}

# The installer of a released version (v0.4.0, which checks for updates).
start_released() { start_wine_app zemblo-released.exe "$TITLE v0.4.0"; }
close_released() { close_wine_app "$TITLE v0.4.0"; }

# Waits for the installer (pid in app) to end and checks its exit code.
expect_exit() {
  local code=0
  wait "$app" || code=$?
  [ "$code" = "$1" ] || fail "exit code $code, expected $1"
}

# tour_skips N [mirrored]: png_compare.py's --skip arguments for picture N of the
# tour: the rectangles (x,y,w,h) of the texts that differ by system. On the
# start screen the game folder (screen 0 only), the build folder and the
# manifest's note for the system; on the done screen the build folder. Also the
# done screen's second Play button: Wine puts the pointer at the centre of the
# screen, where the centred window has that button, which is drawn hovered,
# lighter. Mirrored (a language read right to left), each at 900 - x - w.
tour_skips() {
  local rects r x y w h
  case $1 in
    0) rects="50,186,610,26 50,292,610,26 30,372,840,110" ;;
    1) rects="50,292,610,26 30,372,840,110" ;;
    4) rects="30,152,840,24 30,262,432,70" ;;
    *) rects="" ;;
  esac
  for r in $rects; do
    IFS=, read -r x y w h <<<"$r"
    [ "${2:-}" = mirrored ] && x=$((900 - x - w))
    printf -- '--skip %s,%s,%s,%s ' "$x" "$y" "$w" "$h"
  done
}
