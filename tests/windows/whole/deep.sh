#!/bin/bash
# A whole build under Wine into a build root whose files lie deeper than 300
# characters, past the 260 of plain Windows paths: the archive downloaded and
# unpacked there (the unpacked tree byte-identical to the project), the setup
# run in the build folder, its launchers found (one Play button each), the
# Play running one, and the desktop shortcuts' command naming them.
source "$(dirname "$0")/lib.sh"
start_window_server
serve
cp "$WIN_BUILD/stand-in.exe" "$tools/powershell.exe"
records=$work/stand-in.log

# The build folder itself stays under 260 characters (the setup's cmd runs in
# it, and a process's current folder is limited to that length); its files lie
# deeper.
root=$work/long
while [ ${#root} -lt 170 ]; do root=$root/$(printf 'folder-%s' "$(printf '%032d' ${#root})"); done
build=$root/wn-zemblo
deepest=$(cd "$PROJECT" && find . -type f | awk '{ print length, $0 }' | sort -n | tail -1 | cut -d' ' -f2-)
deepest=$(winpath "$build/${deepest#./}")
[ ${#deepest} -gt 300 ] || fail "the deepest file lies only ${#deepest} characters deep: $deepest"
echo "deepest file: ${#deepest} characters"
game_folder "$work/game"
remember "$work/game" "$root" alpha gamma
touch "$gates/2" "$gates/3"

start_installer STAND_IN_LOG="$(winpath "$records")"
build_ticked
line=$(setup_line 1 600)
[[ $line == *"setup exit 0:  (its output: "* ]] || fail "the build: $line"
expect_pixel 40 225 $ACCENT "first Play button" 300
expect_pixel 40 297 $ACCENT "second Play button"

# The unpacked tree: the project's files and folders, byte for byte, beside
# what the setup wrote.
(cd "$PROJECT" && find . -mindepth 1 | sort) >"$work/want"
(cd "$build" && find . -mindepth 1 ! -name setup-args.txt ! -name '*(zemblo).*' ! -name 'played-*' |
  sort) >"$work/got"
diff "$work/want" "$work/got" >&2 || fail "the unpacked tree differs from the project's"
while read -r f; do
  [ -d "$PROJECT/$f" ] || cmp -s "$PROJECT/$f" "$build/$f" || fail "unpacked differently: $f"
done <"$work/want"
[ -f "$build/setup-args.txt" ] || fail "the setup did not run in the build folder"

# Play runs a launcher in the build folder.
click 246 225
within 300 test -s "$build/played-alpha.txt" || fail "Play Target alpha did not run"

# The shortcuts' command names both launchers by their full paths.
click 739 217
within 300 grep -q '^env TARGETS=' "$records" || fail "the shortcut script did not run"
want="env TARGETS=$(winpath "$build/Target alpha (zemblo).cmd")|$(winpath "$build/Target gamma (zemblo).cmd")"
grep -qxF -- "$want" "$records" || fail "shortcuts: $(grep '^env TARGETS=' "$records")"

close_installer
echo "whole build under Wine into a deep build root: ok"
