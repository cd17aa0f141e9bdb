#!/bin/bash
# The command line under Wine: -h prints the flag list on the standard error
# stream and exits 0, an unknown flag exits 2. An installer whose embedded
# manifest is malformed shows the error box and, once it is dismissed, exits 1
# with the message on the standard error stream and in the launcher log under
# %APPDATA%.
source "$(dirname "$0")/lib.sh"
start_window_server

code=0
timeout 120 "$wine" "$EXE" -h >/dev/null 2>"$work/help.err" || code=$?
[ $code = 0 ] || fail "-h: exit code $code"
grep -q '^Usage of .*zemblo-installer.exe:' "$work/help.err" || fail "-h: no flag list"
grep -q -- '-shots string' "$work/help.err" || fail "-h: no -shots in the flag list"

code=0
timeout 120 "$wine" "$EXE" -bogus >/dev/null 2>"$work/bad.err" || code=$?
[ $code = 2 ] || fail "-bogus: exit code $code"
grep -q 'flag provided but not defined: -bogus' "$work/bad.err" || fail "-bogus: no message"
[ ! -e "$launcher_log" ] || fail "a command-line error was logged"

# In a new prefix Wine sometimes never shows the first program's message box
# (its desktop process is still starting); such a start is made once more.
for try in 1 2; do
  "$wine" "$WIN_BUILD/zemblo-bad-manifest.exe" 2>"$work/manifest.err" &
  app=$!
  pids+=($app)
  box=$(timeout 90 xdotool search --sync --onlyvisible --name '^zemblo installer$' | head -1 || true)
  [ -z "$box" ] || break
  echo "try $try: no error box after 90 s" >&2
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
done
[ -n "$box" ] || fail "no error box"
# Return presses the box's only button; the box has the keyboard focus.
within 100 bash -c "xdotool windowfocus --sync $box key Return; sleep 1; ! kill -0 $app 2>/dev/null" ||
  fail "the error box did not go away"
expect_exit 1
grep -q 'stopped: launcher.json: ' "$launcher_log" || fail "no stopped line in the launcher log"
grep -q '^launcher.json: ' "$work/manifest.err" || fail "no message on the standard error stream"
echo "command line under Wine: ok"
