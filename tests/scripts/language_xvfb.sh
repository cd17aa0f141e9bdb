#!/bin/bash
# A whole build in German, driven by clicks in the real window under Xvfb
# (ZEMBLO_LANG=de): the window's title and the failure reason are the German
# catalog's texts, the setup is given ZEMBLO_LANG=de, and the build log's header
# names the language. The expected texts come from the catalog through the
# installer's own lookup (translate-text), so the test holds for whatever whole
# po/de.po the translators give; without a German catalog it fails.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
COMMIT=1111111111111111111111111111111111111111  # as in tests/variants/build_window.cmake
source "$SRC/tests/scripts/lib/window.sh"

# german TEXT [ARG...]: TEXT in German, as the installer shows it.
german() {
  local out
  out=$("$BUILD/translate-text" de "$@")
  [ "$(head -1 <<<"$out")" = de ] || fail "the installer has no German catalog (po/de.po)"
  tail -n +2 <<<"$out"
}
reason=$(german 'The setup ended with exit code %s.' 3)
[ "$reason" != 'The setup ended with exit code 3.' ] || fail "po/de.po does not translate the reason"
title=$(german "%s ${DASH} zemblo installer %s" 'Window Build Test' dev)

start_project_host "$SRC/tests/fixtures/language_project"
start_window_server
ACCENT=3A7BD5 EDGE=2A3142
remember_game wb-zemblo wb.exe
launcher_log=$conf/launcher.log
mkdir -p "$work/state"

start_app zemblo-build-window ZEMBLO_LANG=de WB_STATE="$work/state"
find_window zemblo-installer-wb-zemblo "$title"

expect_pixel 650 490 $ACCENT "the main button"
click 749 505
line=$(setup_line 1)
[[ $line == *"setup exit 3: $reason (its output: "* ]] || fail "the reason is not German: $line"
[ "$(cat "$work/state/language")" = de ] || fail "the setup was given ZEMBLO_LANG=$(cat "$work/state/language")"
log=$(log_of "$line")
grep -Pzq '\nbuilding in: [^\n]*\nlanguage: de\n' "$log" || fail "the header does not name the language: $(head -5 "$log")"
# The failure screen, in German: its buttons in their places.
expect_pixel 40 540 $EDGE "Back on the failure screen"
expect_pixel 670 540 $ACCENT "Try again on the failure screen"

stop_app
echo "a German build under Xvfb: ok"
