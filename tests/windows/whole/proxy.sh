#!/bin/bash
# A whole build under Wine through the proxy of the user's Internet Settings:
# the connection settings record (written with wine reg add) names the loopback
# proxy of the tests (test-proxy of the Linux build) as the fixed proxy. Every
# request the fake code host sees came through the proxy, and the build log's
# header names it. (The setup ends with exit code 3 at once: the download is
# what is watched.)
source "$(dirname "$0")/lib.sh"
start_window_server
serve

"$LINUX_BUILD/test-proxy" "$work/proxied" >"$work/proxy.out" &
pids+=($!)
within 100 test -s "$work/proxy.out" || fail "the test proxy did not start"
proxy=$(head -1 "$work/proxy.out")
# The record: version 0x46, a counter, flags 3 (direct, and a fixed proxy), the
# proxy, an empty bypass list and script address, and the record's tail.
record=$(python3 -c 'import struct, sys
p = sys.argv[1].encode()
print((struct.pack("<IIII", 0x46, 1, 3, len(p)) + p + struct.pack("<II", 0, 0) + bytes(32)).hex())' \
  "${proxy#http://}")
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Connections'
timeout 60 "$wine" reg add "$key" /v DefaultConnectionSettings /t REG_BINARY /d "$record" /f \
  >/dev/null 2>&1 || fail "wine reg add failed"

root=$work/root
game_folder "$work/game"
remember "$work/game" "$root" alpha
touch "$gates/exit3"
start_installer
build_ticked
line=$(setup_line 1 600)
log=$(unixpath "$(log_of "$line")")
grep -qxF "proxy: $proxy" "$log" || fail "no proxy line in the header: $(head -6 "$log")"
grep -q '^Downloaded quarnvale/wn-zemblo: ' "$log" || fail "no download in $log"
asked=$(wc -l <"$ctl/requests")
proxied=$(grep -c '^GET http://127\.0\.0\.1:[0-9]*/' "$work/proxied" || true)
[ "$asked" -gt 0 ] && [ "$proxied" = "$asked" ] ||
  fail "the host saw $asked requests, the proxy carried $proxied: $(cat "$work/proxied")"
expect_screen failure "the failure screen"
close_installer
timeout 60 "$wine" reg delete "$key" /v DefaultConnectionSettings /f >/dev/null 2>&1 || true
echo "a build through the Internet Settings' proxy under Wine: ok"
