#!/bin/bash
# The real window with something other than a regular file where the program
# keeps its own files: a FIFO or a link to /dev/zero as the state file or the
# launcher log, and the window comes and SIGTERM ends the program; the same as
# the kept source archive, and the build downloads the archive again and ends,
# or ends at once on Cancel while the download is held up.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
COMMIT=1111111111111111111111111111111111111111  # as in tests/variants/build_window.cmake
source "$SRC/tests/scripts/lib/window.sh"
# An installer that waits on a FIFO may not heed SIGTERM: it goes with SIGKILL.
trap 'kill -KILL "${app:-}" 2>/dev/null || true; cleanup' EXIT

ctl=$work/ctl
start_project_host "$SRC/tests/fixtures/window_project" --control "$ctl"
start_window_server
TITLE="Window Build Test ${DASH} zemblo installer dev"
gate=$work/gate
mkdir -p "$work/state"

# special KIND PATH: puts a FIFO ("fifo") or a link to /dev/zero ("zero") at PATH.
special() {
  rm -rf "$2"
  mkdir -p "$(dirname "$2")"
  case $1 in
  fifo) mkfifo "$2" ;;
  zero) ln -s /dev/zero "$2" ;;
  esac
}
# A fresh home whose state file remembers the game; sets home, conf and launcher_log.
fresh_home() {
  rm -rf "$work/home"
  remember_game wb-zemblo wb.exe
  launcher_log=$conf/launcher.log
}

# 1. The state file and the launcher log: the window comes, SIGTERM ends it.
for kind in fifo zero; do
  for file in wb-zemblo.json launcher.log; do
    fresh_home
    special "$kind" "$conf/$file"
    start_app zemblo-build-window
    find_window zemblo-installer-wb-zemblo "$TITLE"
    term_app
    echo "$file as $kind: the window came and SIGTERM ended it"
  done
done

# 2. The kept archive: downloaded again, and the build ends with its launcher.
kept() { echo "$home/zemblo/.cache/quarnvale_wb-zemblo-$COMMIT.zip"; }
touch "$gate"
for kind in fifo zero; do
  fresh_home
  special "$kind" "$(kept)"
  start_app zemblo-build-window WB_GATE="$gate" WB_STATE="$work/state" -build
  line=$(setup_line 1 600)
  [[ $line == *"setup exit 0: "* ]] || fail "build over a kept $kind: $line"
  grep -q "^The kept archive of quarnvale/wb-zemblo cannot be read (open $(kept): not a regular file): it is removed and downloaded again\.$" \
    "$(log_of "$line")" || fail "no word of the kept $kind in $(log_of "$line")"
  [ -f "$(kept)" ] && [ ! -L "$(kept)" ] || fail "no archive kept in the $kind's place"
  term_app
  echo "kept archive as $kind: downloaded again, built"
done

# 3. Cancel while the download that takes the kept FIFO's place is held up.
fresh_home
special fifo "$(kept)"
touch "$ctl/stall"
within 100 test -e "$ctl/stall.on" || fail "the stall was not applied"
asked() { [ "$(wc -l <"$ctl/requests" 2>/dev/null || echo 0)" -gt "$1" ]; }
before=$(wc -l <"$ctl/requests" 2>/dev/null || echo 0)
start_app zemblo-build-window WB_GATE="$gate" WB_STATE="$work/state" -build
find_window zemblo-installer-wb-zemblo "$TITLE"
within 600 asked "$before" || fail "no download request after the kept FIFO"
expect_pixel 710 540 2A3142 "Cancel during the download"
click 780 535
line=$(setup_line 1 600)
[[ $line == *"setup exit -2: "* ]] || fail "cancelled download: $line"
term_app
rm "$ctl/stall"
echo "special files in the program's places: ok"
