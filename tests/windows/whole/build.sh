#!/bin/bash
# A whole build under Wine that succeeds, driven through the window: two
# targets ticked (the second one first), the archive downloaded over loopback
# http and unpacked under a build root whose name is not ASCII (entries with
# accented, CJK and deep folder names), the assets' folder left alone since it
# holds a git working copy, the cmd setup run in the pseudo console with the
# game folder and the targets (a question it asks reads the end of its input at
# once), its progress lines moving the bar (pictures in
# wine-whole-shots/). Then the build log (header with the Windows folders, the
# setup's lines in order, trailer), the state file under %APPDATA% with its
# backslashes escaped, the done screen with one Play button per .cmd launcher
# (none for a text file that matches the play pattern too), and Play running
# the launcher.
source "$(dirname "$0")/lib.sh"
start_window_server
serve

root=$work/Bäume/zemblo
build=$root/wn-zemblo
game="$work/My Games/Wine Build Test"
game_folder "$game"
remember "$game" "$root"
mkdir -p "$root/wn-assets/.git"
echo mine >"$root/wn-assets/keep.txt"

start_installer
expect_screen start "the start screen"
click 749 505
expect_pixel 68 215 2A3142 "Alpha's tick box, unticked" 300
click 700 200
expect_pixel 622 215 $ACCENT "Gamma's tick box"
click 150 200
expect_pixel 68 215 $ACCENT "Alpha's tick box"
expect_pixel 670 537 $ACCENT "Build 2, active"
click 764 537
rest

# Step 1 of 3: the bar at its floor. Step 2 of 3: a third of the track.
within 600 test -s "$build/setup-args.txt" || fail "the setup did not start"
expect_screen progress "the setup's first step" 100
expect_pixel 300 203 $PANEL "the bar at step 1 of 3"
shot step-1-of-3
touch "$gates/2"
within 300 not_pixel 250 203 $PANEL || fail "the bar did not move at step 2 of 3"
expect_pixel 340 203 $PANEL "the bar's end at step 2 of 3"
shot step-2-of-3
touch "$gates/3"

line=$(setup_line 1 600)
[[ $line == *"setup exit 0:  (its output: "* ]] || fail "the build: $line"
log=$(unixpath "$(log_of "$line")")
expect_pixel 40 225 $ACCENT "first Play button" 300
expect_pixel 40 297 $ACCENT "second Play button"
expect_pixel 40 369 $BG "no Play button for Notes (zemblo).txt"
[ -f "$build/Notes (zemblo).txt" ] || fail "the setup left no notes"
shot done

# Unpacked with Windows paths; the assets' working copy untouched.
for f in "data/Grüße aus Öszmar/Übersicht.txt" "data/深い/ñandú/日本語 テキスト.txt" \
  data/deep/level-01/level-02/level-03/level-04/level-05/level-06/level-07/level-08/level-09/level-10/leaf.txt; do
  cmp -s "$PROJECT/$f" "$build/$f" || fail "not unpacked: $f"
done
[ "$(cat "$root/wn-assets/keep.txt")" = mine ] || fail "the assets' folder was changed"
grep -q '^/quarnvale/wn-assets/' "$ctl/requests" && fail "the assets were downloaded"

# The setup's arguments: the game folder and the targets in the manifest's order.
want=$(printf 'game=[%s]\r\nall=["%s" alpha,gamma]\r' "$(winpath "$game")" "$(winpath "$game")")
[ "$(cat "$build/setup-args.txt")" = "$want" ] || fail "setup arguments: $(cat "$build/setup-args.txt")"

# The build log: header, download lines, the command, the setup's lines in order, trailer.
head=$(printf 'zemblo installer: quarnvale/wn-zemblo at %s, windows/amd64\ngame: %s\nbuilding in: %s' \
  "$COMMIT" "$(winpath "$game")" "$(winpath "$build")")
[ "$(head -3 "$log")" = "$head" ] || fail "build log header: $(head -3 "$log")"
expected=(
  "Downloading quarnvale/wn-zemblo ($COMMIT)"
  "Downloading quarnvale/wn-assets (v2)"
  "> cmd /d /c tools\\setup.cmd $(winpath "$game") alpha,gamma"
  "(the setup's input is empty: the installer answers no questions)"
  "[1/3] Checking the game"
  "Keep the old build? keep=[yes]"  # its question read the end of its input at once
  "[2/3] Compiling the engine"
  "        a tabbed line"  # the console itself moves a tab to its next stop
  "[3/3] Making the launchers"
)
at=3
for e in "${expected[@]}"; do
  n=$(tail -n +$((at + 1)) "$log" | grep -nxF -- "$e" | head -1 | cut -d: -f1 || true)
  [ -n "$n" ] || fail "build log: no line \"$e\" after line $at"
  at=$((at + n))
done
tail -1 "$log" | grep -q '^== exit code 0 after [0-9]*s$' || fail "build log trailer: $(tail -1 "$log")"
echo "build log: $(wc -l <"$log") lines"

# The state file: Windows paths, backslashes escaped as JSON needs them.
python3 - "$state_file" "$(winpath "$root")" "$(winpath "$game")" "$COMMIT" <<'EOF' || fail "state file: $(cat "$state_file")"
import json, sys
path, root, game, commit = sys.argv[1:]
text = open(path, encoding="utf-8").read()
st = json.loads(text)
assert st == {"root": root, "game": game, "built": commit, "picked": ["gamma", "alpha"]}, st
assert json.dumps(root, ensure_ascii=False)[1:-1] in text, "root not written as JSON escapes it"
assert "\\\\" in text
EOF

# Play starts the first launcher, in its folder.
click 246 225
within 300 test -s "$build/played-alpha.txt" || fail "Play Target alpha did not run"
grep -q "played alpha" "$build/played-alpha.txt" || fail "played: $(cat "$build/played-alpha.txt")"

close_installer
echo "whole build under Wine: ok"
