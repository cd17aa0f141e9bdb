#!/bin/bash
# The update check under Wine: an installer of version v0.4.0, with the fake code
# host on loopback publishing v9.9.9, shows the update notice in its header.
# Plain http to a loopback host is allowed as on Linux. Wine's Schannel accepts
# self-signed and mismatched certificates unless a CA file is given, where
# Windows rejects them: no certificate test under Wine would prove anything,
# so the certificate checks are proven by the Linux tests alone.
source "$(dirname "$0")/lib.sh"
start_window_server
serve_release
start_released
expect_pixel 10 10 0B0E14 "header band" 300
# The notice is a button at the header's right end, 30 units high from y 50.
expect_pixel 858 65 2A3142 "update notice" 300
close_released
echo "update check under Wine: ok"
