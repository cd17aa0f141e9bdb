#!/bin/bash
# The window under Wine as a screen reader meets it, through UI Automation from
# another process (win/helpers/uia_client.cpp): the start screen's texts and
# buttons in reading order with their control types, names, states and ids; the
# keyboard focus the tree reports following Tab; the main button invoked, then
# the choice screen's check boxes, one toggled; focus-changed events. What this
# Wine's uiautomationcore.dll lacks (it has some functions only as stubs: the
# client then exits with 77 and names the function) is skipped with its reason.
source "$(dirname "$0")/whole/lib.sh"
start_window_server
serve

game="$work/My Games/Wine Build Test"
game_folder "$game"
remember "$game" "$work/root"
start_installer
expect_screen start "the start screen"

# uia WORDS...: the client on the window; sets out and rc (stderr in $work/uia.err).
uia() {
  rc=0
  out=$(timeout 120 "$wine" "$WIN_BUILD/uia-client.exe" "$WTITLE" "$@" 2>"$work/uia.err" |
    tr -d '\r') || rc=$?
}
# skipped WHAT: says that WHAT is skipped, with the client's reason.
skipped() { echo "skipped under this Wine: $1: $(grep 'uia-client:' "$work/uia.err" | tail -1)"; }
# The column N (1: type, 2: name, 3: states, 4: rectangle, 5: id) of the line named NAME.
column() { awk -F'\t' -v n="$2" -v c="$1" '$2 == n { print $c; exit }' <<<"$out"; }
# The lines of this control type, their names one a line.
names_of() { awk -F'\t' -v t="$1" '$1 == t { print $2 }' <<<"$out"; }
# The name of the element with the keyboard focus.
focused() { awk -F'\t' '$3 ~ /focused/ { print $2 }' <<<"$out"; }

BUTTON=50000 CHECKBOX=50002 TEXT=50020

# Every element on the first ask: the reader's first question starts the tree.
within 30 eval 'uia list; [ "$rc" = 0 ] && [ -n "$(names_of $BUTTON)" ]' ||
  fail "no buttons over UI Automation (exit $rc): $(cat "$work/uia.err")
$out"
want_buttons="Choose folder…
Change…
Choose what to build"
[ "$(names_of $BUTTON)" = "$want_buttons" ] || fail "the buttons read: $(names_of $BUTTON)"
for b in "Choose folder…" "Change…" "Choose what to build"; do
  [[ $(column 3 "$b") == enabled* ]] || fail "$b: $(column 3 "$b")"
done
[ "$(focused)" = "Choose what to build" ] || fail "the focus is on '$(focused)', not the main button"
first_texts=$(names_of $TEXT | head -4)
[ "$first_texts" = "Wine Build Test
Vovuzoiled for your computer, from your own copy of the game
dev
YOUR GAME" ] || fail "the first texts read: $first_texts"
[ "$(column 5 "Choose what to build")" = s0.c2 ] || fail "the main button's id: $(column 5 "Choose what to build")"
ids=$(awk -F'\t' '{ print $5 }' <<<"$out")
[ "$(sort <<<"$ids" | uniq -d)" = "" ] || fail "ids repeat: $ids"
echo "read over UI Automation: $(wc -l <<<"$out") elements, buttons: $(names_of $BUTTON | tr '\n' '|')"

# Rectangles on the screen: inside the window's client area.
rect=$(column 4 "Choose what to build")
if [ "$rect" = - ]; then
  echo "skipped under this Wine: rectangles: its UiaGetPropertyValue gives none (Wine 8 answers E_NOTIMPL)"
else
  IFS=, read -r l t w h <<<"$rect"
  [ "$l" -ge "$wx" ] && [ "$t" -ge "$wy" ] && [ $((l + w)) -le $((wx + 900)) ] &&
    [ $((t + h)) -le $((wy + 580)) ] && [ "$w" -gt 0 ] ||
    fail "the main button's rectangle $rect lies outside the window at $wx,$wy"
fi

# Tab moves the focus the tree reports: round the ring to the first button.
keys Tab
within 15 eval 'uia list; [ "$(focused)" = "Choose folder…" ]' ||
  fail "after Tab the tree's focus is on '$(focused)'"

# Focus events in the order Tab moves the focus.
timeout 120 "$wine" "$WIN_BUILD/uia-client.exe" "$WTITLE" focus 8 >"$work/focus.txt" \
  2>"$work/uia.err" &
listener=$!
within 300 eval 'grep -q listening "$work/focus.txt" || ! kill -0 $listener 2>/dev/null'
if grep -q listening "$work/focus.txt"; then
  keys Tab Tab
  rc=0
  wait $listener || rc=$?
  [ "$(grep '^focus' "$work/focus.txt" | tr -d '\r')" = "focus Change…
focus Choose what to build" ] || fail "focus events: $(cat "$work/focus.txt")"
else
  rc=0
  wait $listener || rc=$?
  [ "$rc" = 77 ] || fail "the focus listener failed (exit $rc): $(cat "$work/uia.err")"
  skipped "focus-changed events"
  keys Tab Tab
fi

# The main button invoked, as a reader's click: the choice screen.
uia invoke "Choose what to build"
if [ "$rc" = 77 ]; then
  skipped "Invoke"
  keys Return  # the focus is on the main button again: on to the choice screen
else
  [ "$rc" = 0 ] || fail "invoking the main button (exit $rc): $(cat "$work/uia.err")"
fi
within 15 eval 'uia list; [ -n "$(names_of $CHECKBOX)" ]' ||
  fail "no check boxes after the main button: $out"
[ "$(names_of $CHECKBOX)" = "Alpha
Beta
Gamma" ] || fail "the check boxes read: $(names_of $CHECKBOX)"
[ "$(column 5 Alpha)" = s4.c0 ] || fail "Alpha's id: $(column 5 Alpha)"

uia toggle Alpha
if [ "$rc" = 77 ]; then
  skipped "Toggle"
else
  [ "$rc" = 0 ] || fail "toggling Alpha (exit $rc): $(cat "$work/uia.err")"
  expect_pixel 68 215 $ACCENT "Alpha's tick box, ticked by the reader"
fi

close_installer
echo "screen reader under Wine: ok"
