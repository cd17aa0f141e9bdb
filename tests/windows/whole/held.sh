#!/bin/bash
# A build under Wine whose unpacking meets a file of the previous build that
# another program keeps open without sharing its deletion for 15 s (probe.exe
# standing in for a virus scanner that never lets go in time): the installer
# tries again for 10 s, then the build fails with a reason naming the file
# before any setup, the build log says which file was held, and the file is
# as it was.
source "$(dirname "$0")/lib.sh"
start_window_server
serve
root=$work/root
build=$root/wn-zemblo
leaf=data/deep/level-01/level-02/level-03/level-04/level-05/level-06/level-07/level-08/level-09/level-10/leaf.txt
mkdir -p "$(dirname "$build/$leaf")"
echo old >"$build/$leaf"
game_folder "$work/game"
remember "$work/game" "$root" alpha

start_installer
expect_pixel 650 490 $ACCENT "Choose what to build" 300
"$wine" "$tools/probe.exe" hold "$(winpath "$build/$leaf")" 15000 "$(winpath "$work/ready")" &
pids+=($!)
within 300 test -e "$work/ready" || fail "probe.exe does not hold the file"
click 749 505
expect_pixel 670 537 $ACCENT "Build, active with ticks" 300
click 764 537
rest

line=$(setup_line 1 600)
want="Another program (a virus scanner or an indexer?) kept $(winpath "$build/$leaf") open for over 10 s. Try again."
want=${want//\\/\\\\}  # as the launcher log escapes it
[[ $line == *"setup exit -1: $want (its output: "* ]] || fail "the build: $line"
log=$(unixpath "$(log_of "$line")")
grep -qF "Another program held $(winpath "$build/$leaf") for over 10 s (rename given up)" "$log" ||
  fail "build log: $(cat "$log")"
grep -q '^> ' "$log" && fail "the setup ran"
expect_screen failure "a held file"
[ "$(cat "$build/$leaf")" = old ] || fail "the held file was changed"
close_installer
echo "a file held past the time under Wine: ok"
