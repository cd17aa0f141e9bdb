#!/bin/bash
# A build under Wine whose proxy (the fixed proxy of the user's Internet
# Settings) answers 407, as a proxy that needs a password does: the build stops
# before any setup with a reason that says the installer cannot use such a
# proxy, the build log names the proxy and its answer, and nothing reached the
# code host.
source "$(dirname "$0")/lib.sh"
start_window_server
serve
start_proxy --password
internet_settings 3 "${proxy#http://}"

root=$work/root
game_folder "$work/game"
remember "$work/game" "$root" alpha
start_installer
build_ticked
line=$(setup_line 1 600)
reason="Could not download quarnvale/wn-zemblo: the proxy asks for a password, which the installer cannot give. Set a proxy without one, or none, and try again."
[[ $line == *"setup exit -1: $reason (its output: "* ]] || fail "the launcher log's line: $line"
log=$(unixpath "$(log_of "$line")")
grep -qxF "proxy: $proxy" "$log" || fail "no proxy line in the header: $(head -6 "$log")"
grep -qF "the proxy $proxy asks for a password (407); the installer cannot use a proxy that needs one" \
  "$log" || fail "the proxy's answer is not in $log"
grep -q '^> ' "$log" && fail "the setup ran"
grep -q '^GET http://127\.0\.0\.1:[0-9]*/' "$work/proxied" || fail "the proxy saw: $(cat "$work/proxied")"
[ ! -s "$ctl/requests" ] || fail "the host was reached: $(cat "$ctl/requests")"
expect_screen failure "the failure screen"
close_installer
echo "a proxy that asks for a password under Wine: ok"
