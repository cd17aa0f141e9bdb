#!/bin/bash
# A whole build and the update check under Wine through the proxy of the user's
# Internet Settings: the connection settings record names the loopback proxy of
# the tests as the fixed proxy. Every request the fake code host sees came
# through the proxy, and the build log's header names it. (The setup ends with
# exit code 3 at once: the download is what is watched.) Then an installer of a
# released version, which checks for updates (zemblo-released.exe, the test
# installer's version "dev" checks for none), asks for the releases list
# through the same proxy and shows the notice.
source "$(dirname "$0")/lib.sh"
start_window_server
serve
start_proxy
internet_settings 3 "${proxy#http://}"

build_through_proxy
expect_screen failure "the failure screen"
close_installer

stop_host
rm -f "$work/host.out"
serve_release --control "$ctl"
: >"$ctl/requests"
before=$(wc -l <"$work/proxied")
start_released
expect_pixel 858 65 2A3142 "the update notice" 300
want="GET $url/repos/quarnvale/oszmar-zemblo/releases?per_page=5 HTTP/1.1"
checked=$(tail -n +$((before + 1)) "$work/proxied")
[ "$checked" = "$want" ] || fail "the update check's requests through the proxy: $checked"
grep -qx '/repos/quarnvale/oszmar-zemblo/releases\(?per_page=5\)\?' "$ctl/requests" &&
  [ "$(wc -l <"$ctl/requests")" = 1 ] || fail "the host saw: $(cat "$ctl/requests")"
close_released
echo "a build and the update check through the Internet Settings' proxy under Wine: ok"
