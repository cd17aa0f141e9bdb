#!/bin/bash
# A portable copy under Wine: the installer copied into a folder with
# portable.txt beside it runs the screenshot tour and keeps its launcher log in
# zemblo-data\config beside it; the log under %APPDATA% gains no line of it.
source "$(dirname "$0")/lib.sh"
start_window_server

stick="$work/Stick Ö"
mkdir -p "$stick"
cp "$EXE" "$stick/zemblo-installer.exe"
: >"$stick/portable.txt"
lines() { if [ -f "$launcher_log" ]; then wc -l <"$launcher_log"; else echo 0; fi; }
before=$(lines)
code=0
timeout 240 "$wine" "$(winpath "$stick/zemblo-installer.exe")" -shots "$(winpath "$work/shots")" \
  2>"$work/tour.err" || code=$?
[ $code = 0 ] || fail "the portable copy's tour ended with exit code $code"
log="$stick/zemblo-data/config/launcher.log"
grep -qF "start $(logged "$(winpath "$stick/zemblo-installer.exe")") dev" "$log" ||
  fail "no start line in $log"
after=$(lines)
[ "$before" = "$after" ] || fail "the portable copy wrote to the launcher log under %APPDATA%"
echo "portable copy under Wine: ok"
