# Shared by the real-window scripts that source it: a work folder removed at the
# end with every process started here, the fake code host program, an Xvfb
# server (lib/xvfb.sh), and pixels and clicks at window positions.
# Needs BUILD (the build folder); sets work, url (the host) and DISPLAY.
DASH=$'\xe2\x80\x94'  # the em dash of window titles
unset GDK_SCALE        # windows at scale 1 unless a test asks for another
export ZEMBLO_LANG=en  # English texts and pictures unless a test asks for another language
work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for f in "$work"/home/zemblo/logs/* "$work"/home/.config/zemblo-launcher/launcher.log; do
    [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
  done
  exit 1
}

# Waits up to $1 tenths of a second for the command to succeed.
within() {
  local n=$1
  shift
  for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Starts the fake code host program with these arguments; sets url.
start_host() {
  "$BUILD/fake-code-host" "$@" >"$work/host.out" &
  pids+=($!)
  within 100 test -s "$work/host.out" || fail "the fake code host did not start"
  url=$(head -1 "$work/host.out")
}

# Starts the fake code host serving the folder DIR as the build window's source
# archive at COMMIT (tests/variants/build_window.cmake); more host arguments may follow.
start_project_host() {
  local dir=$1
  shift
  start_host --archive quarnvale/wb-zemblo "$COMMIT" "$dir" "wb-zemblo-$COMMIT" "$@"
}

# The ends of builds in the launcher log ($launcher_log, set by the script).
# Whether it has at least $1 setup lines.
has_ends() { [ "$(grep -c "setup exit" "$launcher_log" 2>/dev/null || true)" -ge "$1" ] 2>/dev/null; }
# Waits (TENTHS, 20 seconds by default) for the launcher log's setup line number
# $1 and prints it: setup_line N [TENTHS].
setup_line() {
  within "${2:-200}" has_ends "$1" || fail "no setup line $1 in the launcher log"
  grep "setup exit" "$launcher_log" | sed -n "$1p"
}
# The build log named in a launcher-log line (whose values have each backslash
# doubled).
log_of() { sed -n 's/.*(its output: \(.*\))$/\1/p' <<<"$1" | sed 's/\\\\/\\/g'; }

# Starts Xvfb on a display of its own choosing; sets DISPLAY.
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
start_window_server() {
  start_xvfb "$work" || fail "Xvfb did not start"
  pids+=("$XVFB_PID")
}

# A home in the work folder whose state file STATE.json remembers a game folder
# holding FILE, so the main button is active: remember_game STATE FILE. Sets home
# and conf.
remember_game() {
  home=$work/home
  conf=$home/.config/zemblo-launcher
  mkdir -p "$conf" "$work/tmp" "$work/game"
  : >"$work/game/$2"
  printf '{"game": "%s"}' "$work/game" >"$conf/$1.json"
}

# start_app PROGRAM [VAR=VALUE...] [FLAG...]: starts the installer PROGRAM of
# the build folder in that home against the fake code host, with these further
# settings and flags; sets app.
start_app() {
  local program=$1 a settings=() flags=()
  shift
  for a in "$@"; do
    if [[ $a == *=* ]]; then settings+=("$a"); else flags+=("$a"); fi
  done
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" TMPDIR="$work/tmp" \
    ZEMBLO_API_BASE="$url" ZEMBLO_RAW_BASE="$url" ZEMBLO_WEB_BASE="$url" "${settings[@]}" \
    "$BUILD/$program" "${flags[@]}" &
  app=$!
  pids+=($app)
}

# Ends the installer with SIGTERM, giving it a generous minute, and checks its exit code.
term_app() {
  kill -TERM "$app"
  within 600 eval '! kill -0 "$app" 2>/dev/null' || fail "SIGTERM did not end the program"
  local code=0
  wait "$app" || code=$?
  [ "$code" = 0 ] || fail "exit code $code after SIGTERM"
}

# The window's title as window managers read it (_NET_WM_NAME).
title() { xdotool getwindowname "$win"; }
# named TITLE: whether the window is found by its whole title as ICCCM tools
# read it (WM_NAME, which xdotool search --name matches).
named() { xdotool search --name "$(whole "$1")" 2>/dev/null | grep -qx "$win"; }
# A regular expression matching exactly this text.
whole() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')"; }
# title_types WM_NAME_TYPE: the types of the window's two title properties are
# WM_NAME_TYPE (STRING for a Latin-1 title, COMPOUND_TEXT otherwise) and UTF8_STRING.
# (find_window expects STRING for an ASCII title, COMPOUND_TEXT for any other.)
title_types() {
  local props
  props=$(xprop -id "$win" WM_NAME _NET_WM_NAME)
  grep -q "^WM_NAME($1) = " <<<"$props" && grep -q '^_NET_WM_NAME(UTF8_STRING) = ' <<<"$props" ||
    fail "title properties: $props"
}
# find_window CLASS TITLE: finds the window by its title, checks its class and
# both title properties; sets win, wx and wy.
find_window() {
  win=$(timeout 20 xdotool search --sync --name "$(whole "$2")" | head -1 || true)
  [ -n "$win" ] || fail "no window named $2: $(xdotool search --classname "^$1\$" |
    while read -r w; do xprop -id "$w" WM_NAME; done)"
  xdotool search --classname "^$1\$" | grep -qx "$win" || fail "the window named $2 is not of class $1"
  [ "$(title)" = "$2" ] || fail "the window's title is $(title), expected $2"
  if LC_ALL=C grep -q '[^ -~]' <<<"$2"; then title_types COMPOUND_TEXT; else title_types STRING; fi
  eval "$(xdotool getwindowgeometry --shell "$win")"
  wx=$X wy=$Y
}

# The pixel at window position (x, y) as RRGGBB (the framebuffer is an XWD file).
pixel() {
  local fb=$work/Xvfb_screen0 h
  read -r -a h < <(od -An -tu4 --endian=big -N 80 "$fb" | tr -s ' \n' ' ')
  # header size, ..., bits per pixel [11], bytes per line [12], ..., colour count [19]
  local off=$((h[0] + h[19] * 12 + (wy + $2) * h[12] + (wx + $1) * h[11] / 8))
  od -An -tx1 -j "$off" -N 3 "$fb" | awk '{ print toupper($3 $2 $1) }'
}
is_pixel() { [ "$(pixel "$1" "$2")" = "$3" ]; }
# expect_pixel X Y RRGGBB WHAT [TENTHS]: waits (5 seconds by default) for the colour.
expect_pixel() {
  within "${5:-50}" is_pixel "$1" "$2" "$3" ||
    fail "$4: pixel ($1, $2) is $(pixel "$1" "$2"), expected $3"
}
click() { xdotool mousemove $((wx + $1)) $((wy + $2)) click 1; }
# check_start_screen [K]: the start screen with a remembered game, drawn at scale K
# (1 by default): its spots, a button lit under the pointer, and the main button
# answering a click (the screen it starts covers the button's place).
check_start_screen() {
  local k=${1:-1}
  expect_pixel $((10 * k)) $((10 * k)) 0B0E14 "header band"
  expect_pixel $((450 * k)) $((94 * k)) 3A7BD5 "accent rule"
  expect_pixel $((62 * k)) $((167 * k)) 4CC38A "found dot"
  expect_pixel $((680 * k)) $((168 * k)) 2A3142 "Choose folder button"
  expect_pixel $((650 * k)) $((490 * k)) 3A7BD5 "main button"
  xdotool mousemove $((wx + 750 * k)) $((wy + 182 * k))
  expect_pixel $((680 * k)) $((168 * k)) 42495A "Choose folder button under the pointer"
  xdotool mousemove $((wx + 700 * k)) $((wy + 520 * k)) click 1
  expect_pixel $((650 * k)) $((490 * k)) 10131A "main button gone after the click"
}
# Types keys into the window, which takes the keyboard focus first: keys Tab Return.
keys() { xdotool windowfocus --sync "$win" key --delay 150 "$@"; }

# Ends the installer (pid in app) with SIGTERM, or the signal named, and checks
# its exit code.
stop_app() {
  local sig=${1:-TERM} code=0
  kill -"$sig" "$app"
  wait "$app" || code=$?
  [ "$code" = 0 ] || fail "exit code $code after SIG$sig"
}

# The accessibility bus of this D-Bus session (its registry starts with it), once
# the X server is up: the launcher puts AT_SPI_BUS on the root window.
start_access_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  pids+=($!)
  within 100 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null 2>&1 || fail "the accessibility bus did not start"
}
