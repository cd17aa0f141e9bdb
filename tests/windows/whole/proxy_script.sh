#!/bin/bash
# Builds under Wine whose proxy comes from an automatic-configuration (PAC)
# script named in the user's Internet Settings, served on loopback and run by
# WinHTTP (Wine's jsproxy runs it with its JScript engine). The script alone
# names the loopback proxy of the tests: every request of the build comes
# through it and the build log's header names it. Then the script says DIRECT
# while http_proxy names a proxy where nothing listens: the script's answer wins
# over the variables, the build downloads straight from the host, and the header
# says "proxy: none". (The setup ends with exit code 3 at once: the download is
# what is watched.)
source "$(dirname "$0")/lib.sh"
start_window_server
serve
start_proxy
mkdir -p "$work/pac"
python3 -c 'import functools, http.server, sys
serve = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
s = http.server.ThreadingHTTPServer(("127.0.0.1", 0), serve)
print("http://127.0.0.1:%d" % s.server_address[1], flush=True)
s.serve_forever()' "$work/pac" >"$work/pac.out" 2>"$work/pac.err" &
pids+=($!)
within 100 test -s "$work/pac.out" || fail "the script's server did not start"
script_url=$(head -1 "$work/pac.out")/proxy.pac
# script ANSWER: what FindProxyForURL answers for the host's address.
script() {
  cat >"$work/pac/proxy.pac" <<JS
function FindProxyForURL(url, host) {
  if (host == "127.0.0.1" && shExpMatch(url, "http://127.0.0.1:*")) return "$1";
  return "PROXY 127.0.0.1:9";
}
JS
}
script "PROXY ${proxy#http://}"
internet_settings 5 "" "$script_url"

build_through_proxy
grep -q '"GET /proxy.pac ' "$work/pac.err" || fail "the script was not fetched: $(cat "$work/pac.err")"
expect_screen failure "the failure screen"
close_installer

script DIRECT
carried=$(wc -l <"$work/proxied")
: >"$ctl/requests"
# A new build root: the first build kept the project's archive in its own.
remember "$work/game" "$work/root2" alpha
start_installer http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9
build_ticked
line=$(setup_line 2 600)
log=$(unixpath "$(log_of "$line")")
grep -qxF "proxy: none" "$log" || fail "the header names a proxy: $(head -6 "$log")"
grep -q '^Downloaded quarnvale/wn-zemblo: ' "$log" || fail "no download in $log"
[ -s "$ctl/requests" ] || fail "the host saw no request"
[ "$(wc -l <"$work/proxied")" = "$carried" ] || fail "the proxy carried more: $(cat "$work/proxied")"
expect_screen failure "the failure screen"
close_installer
echo "builds through an automatic-configuration script under Wine: ok"
