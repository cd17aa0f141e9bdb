#!/bin/bash
# The ends that Windows announces, under Wine, each during a download that the
# fake code host stalls: the session's end (WM_ENDSESSION to each top-level
# window) and a console's close, log-off and shut-down events are each a close
# request, as from the close button. The program ends itself with exit code 0
# and removes the partial archive on its way out, where the system would end it
# at once and leave the archive behind (Wine's own answer to an unheard console
# event is such an end). The times from the announcement to the end are figures.
source "$(dirname "$0")/lib.sh"
start_window_server
serve
game_folder "$work/game"
remember "$work/game" "$work/root" alpha
touch "$ctl/stall"
within 100 test -e "$ctl/stall.on" || fail "the stall was not applied"

# The archives being downloaded: those made since the mark, in the temporary
# folder of the prefix's user (where that is depends on Wine's version).
ours() { find "$WINEPREFIX/drive_c/users" -name 'zemblo-*.zip' -newer "$work/mark"; }
downloading() { [ -n "$(ours)" ]; }

# end_by HOW [EVENT]: starts a build, announces the end with end-session.exe
# while the archive is half written, and waits a minute at most for the program
# to end.
end_by() {
  touch "$work/mark"
  start_installer
  build_ticked
  within 600 downloading || fail "$1: no archive being downloaded"
  local t0 sent=0
  t0=$(now)
  "$wine" "$WIN_BUILD/end-session.exe" "$WTITLE" "${@:2}" || sent=$?
  [ "$sent" = 0 ] || fail "$1: end-session gave $sent"
  within 600 eval '! kill -0 "$app" 2>/dev/null' || fail "$1: the program still runs a minute later"
  expect_exit 0
  [ -z "$(ours)" ] || fail "$1 left the partial archive $(ours)"
  figure "$1 during a download: the program ended after $(since "$t0") s, its archive removed"
}

end_by "the session's end"
end_by "the console's close" 2
end_by "log-off" 5
end_by "shut-down" 6
echo "ends announced under Wine: ok"
