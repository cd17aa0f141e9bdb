#!/bin/bash
# Stopping builds under Wine, and how long it takes (the times are printed as
# figures and kept in wine-whole-figures.txt; the deadlines are only there so
# that a hang fails):
# 1. Cancel while the fake code host stalls the download: the start screen at
#    once, the build ends as cancelled, no setup is started.
# 2. Cancel during a setup that has started a process tree whose middle process
#    exited at once (its leaf is an orphan), with a taskkill that takes eight
#    seconds (a stand-in first on the search path, recording its arguments):
#    the start screen is drawn, and a button under the pointer drawn hovered,
#    while taskkill still runs; then the whole tree is gone.
# 3. The same with Wine's own taskkill, and then closing the window during such
#    a setup: the window goes, the program ends with code 0 once the whole tree
#    is gone, and the build ends as cancelled. An idle installer's close is
#    timed too, for comparison: Wine's own teardown of a window takes seconds.
source "$(dirname "$0")/lib.sh"
start_window_server
serve
root=$work/root
game_folder "$work/game"
remember "$work/game" "$root" alpha
cp "$WIN_BUILD/stand-in.exe" "$tools/taskkill.exe"
records=$work/stand-in.log

# 1. Cancel during the download.
touch "$ctl/stall"
within 100 test -e "$ctl/stall.on" || fail "the stall was not applied"
start_installer STAND_IN_LOG="$(winpath "$records")" STAND_IN_SLEEP=8000
build_ticked
within 300 grep -qs "^/quarnvale/wn-zemblo/archive/" "$ctl/requests" || fail "no download request"
expect_screen progress "during the download"
sleep 1
t0=$(now)
click 780 535
rest
expect_screen start "after Cancel during the download" 100
screen=$(since "$t0")
line=$(setup_line 1 600)
ended=$(since "$t0")
[[ $line == *"setup exit -2: "* ]] || fail "cancelled download: $line"
grep -q '^> ' "$(unixpath "$(log_of "$line")")" && fail "a setup was started after the cancel"
[ ! -e "$root/wn-zemblo/setup-args.txt" ] || fail "the setup ran"
[ ! -e "$records" ] || fail "something was killed: $(cat "$records")"
figure "cancel during the download: start screen after ${screen} s, build task ended after ${ended} s"
rm "$ctl/stall"
within 100 test ! -e "$ctl/stall.on" || fail "the stall was not lifted"

# 2. Cancel during the setup, with a slow taskkill.
touch "$gates/hold"
click 749 505
expect_pixel 670 537 $ACCENT "Build, active with ticks" 300
click 764 537
rest
within 600 leaf_runs || fail "the setup's process tree did not start"
expect_screen progress "during the setup"
echo "the setup's tree: $(setup_tree | tr '\n' ';')"
t0=$(now)
click 780 535
rest
expect_screen start "after Cancel during the setup" 100
screen=$(since "$t0")
# The pointer on "Change…" draws it hovered, still during the kill.
expect_pixel 680 300 2A3142 "Change…, not hovered"
xdotool mousemove $((wx + 760)) $((wy + 308))
within 50 not_pixel 680 300 2A3142 || fail "Change… was not drawn hovered"
rest
grep -q '^done taskkill' "$records" && fail "the window was drawn only after taskkill had ended"
within 300 grep -q '^run taskkill' "$records" || fail "taskkill was not run"
within 300 grep -q '^done taskkill' "$records" || fail "taskkill did not end"
within 300 tree_gone || fail "the setup's tree still runs: $(setup_tree)"
gone=$(since "$t0")
line=$(setup_line 2 300)
[[ $line == *"setup exit -2: "* ]] || fail "cancelled setup: $line"
pid=$(grep -A4 '^run taskkill' "$records" | sed -n 's/^arg //p' | tr '\n' ' ')
[[ $pid =~ ^/T\ /F\ /PID\ [0-9]+\ $ ]] || fail "taskkill got: $pid"
figure "cancel during the setup (taskkill taking 8 s): start screen after ${screen} s, tree gone after ${gone} s"
close_installer

# 3. Wine's own taskkill: cancel, then close the window, during the setup; and,
# for comparison, closing the window of an idle installer.
rm "$tools/taskkill.exe"
# close_timed WHAT: closes the window; sets closed and exited (seconds since
# the close request was posted).
close_timed() {
  "$wine" "$WIN_BUILD/close-window.exe" "$WTITLE" || fail "close-window found no window"
  local t0
  t0=$(now)
  within 300 bash -c "! xdotool search --onlyvisible --name '^$WTITLE\$' >/dev/null 2>&1" ||
    fail "$1: the window stayed"
  closed=$(since "$t0")
  expect_exit 0
  exited=$(since "$t0")
}
start_installer
close_timed "idle"
figure "window closed while idle: window gone after ${closed} s, program ended after ${exited} s"

start_installer
build_ticked
within 600 leaf_runs || fail "the setup's process tree did not start"
t0=$(now)
click 780 535
rest
expect_screen start "after Cancel during the setup" 100
screen=$(since "$t0")
within 300 tree_gone || fail "the setup's tree still runs: $(setup_tree)"
gone=$(since "$t0")
line=$(setup_line 3 300)
[[ $line == *"setup exit -2: "* ]] || fail "cancelled setup: $line"
figure "cancel during the setup: start screen after ${screen} s, tree gone after ${gone} s"

click 749 505
expect_pixel 670 537 $ACCENT "Build, active with ticks" 300
click 764 537
rest
within 600 leaf_runs || fail "the second setup's process tree did not start"
close_timed "during the setup"
tree_gone || fail "the program ended before the setup's tree: $(setup_tree)"
line=$(setup_line 4 50)
[[ $line == *"setup exit -2: "* ]] || fail "closed during the setup: $line"
figure "window closed during the setup: window gone after ${closed} s, program ended after ${exited} s with the tree gone"
echo "cancel and close under Wine: ok"
