#!/bin/bash
# The temporary file of an entry being unpacked is removed when the program
# ends by SIGTERM or SIGINT (handled as the close button is) in the middle of
# that entry, as the partial archive of a download is (download_exit_xvfb.sh).
# The fake code host serves the project with a file of 2 GiB of zeros at its
# end, and the signal comes once that file's temporary name is there.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
COMMIT=1111111111111111111111111111111111111111  # as in tests/variants/build_window.cmake
source "$SRC/tests/scripts/lib/window.sh"

# The host deflates the 2 GiB before it answers: a longer wait than start_host's.
"$BUILD/fake-code-host" --big-entry big.bin 2147483648 --archive quarnvale/wb-zemblo "$COMMIT" \
  "$SRC/tests/fixtures/window_project" "wb-zemblo-$COMMIT" >"$work/host.out" &
pids+=($!)
within 600 test -s "$work/host.out" || fail "the fake code host did not start"
url=$(head -1 "$work/host.out")
start_window_server
remember_game wb-zemblo wb.exe
repo=$home/zemblo/wb-zemblo

parts() { find "$home/zemblo" -name '.zemblo-*.part' 2>/dev/null; }
unpacking() { [ -n "$(parts)" ]; }
for sig in TERM INT; do
  start_app zemblo-build-window -build
  within 600 unpacking || fail "the large entry was never being unpacked"
  stop_app "$sig"
  left=$(parts)
  [ -z "$left" ] || fail "SIG$sig left the partial file $left"
  [ ! -e "$repo/big.bin" ] || fail "the large entry was finished before SIG$sig"
done
echo "entries on the way out: ok"
