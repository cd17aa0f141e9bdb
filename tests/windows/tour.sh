#!/bin/bash
# The screenshot tour under Wine, started from a folder and into a folder whose
# names are not ASCII: it writes the Linux tour's seven pictures with their names
# and sizes, and they look like the Linux ones. Screens 2, 3, 5 and 6 hold the
# same sample data on both systems: at least 99% of their pixels match within a
# small tolerance. Screens 0, 1 and 4 show the manifest's Windows note and
# Windows paths: they are compared outside those texts' rectangles. The Linux
# pictures come from the Linux build's own tour, run here headless.
source "$(dirname "$0")/lib.sh"
start_window_server

mkdir -p "$work/linux-home" "$work/linux-tmp"
env -u DISPLAY HOME="$work/linux-home" XDG_CONFIG_HOME="$work/linux-home/.config" \
  TMPDIR="$work/linux-tmp" "$LINUX_BUILD/zemblo-installer" -shots "$work/linux" ||
  fail "the Linux tour failed"

# The program path and the pictures' folder reach the program as UTF-16 and back.
folder="$work/Spiele für Öszmar"
mkdir -p "$folder"
cp "$EXE" "$folder/zemblo-installer.exe"
shots="$work/Bilder ü é"
code=0
timeout 240 "$wine" "$(winpath "$folder/zemblo-installer.exe")" -shots "$(winpath "$shots")" \
  2>"$work/tour.err" || code=$?
[ $code = 0 ] || fail "the tour ended with exit code $code"
grep -qF "start $(logged "$(winpath "$folder/zemblo-installer.exe")") dev" "$launcher_log" ||
  fail "the start line lacks the program path"

names=$(cd "$work/linux" && ls)
[ "$(cd "$shots" && ls)" = "$names" ] || fail "pictures $(cd "$shots" && ls | tr '\n' ' '), expected $(tr '\n' ' ' <<<"$names")"
[ "$(wc -l <<<"$names")" = 7 ] || fail "the Linux tour made $(wc -l <<<"$names") pictures"
for n in 0 1 2 3 4 5 6; do
  result=$(python3 "$SRC/tests/windows/png_compare.py" "$work/linux/screen-$n.png" \
    "$shots/screen-$n.png" --tolerance 16 --share 0.99 $(tour_skips "$n")) ||
    fail "screen-$n.png differs from the Linux picture: $result"
  echo "screen-$n.png: $result"
done
echo "tour under Wine: ok"
