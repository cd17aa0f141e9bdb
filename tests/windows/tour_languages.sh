#!/bin/bash
# The screenshot tour under Wine in German, Japanese and Arabic (ZEMBLO_LANG):
# each writes the seven pictures, draws every glyph of them (the tour's
# ZEMBLO_TOUR_GLYPHS hook counts the missing-glyph boxes), and looks like the
# Linux tour in the same language, Arabic's mirrored: compared as tour.sh does,
# outside the rectangles of the texts that differ by system.
source "$(dirname "$0")/lib.sh"
start_window_server

for lang in de ja ar; do
  mkdir -p "$work/$lang-home" "$work/$lang-tmp"
  env -u DISPLAY HOME="$work/$lang-home" XDG_CONFIG_HOME="$work/$lang-home/.config" \
    TMPDIR="$work/$lang-tmp" ZEMBLO_LANG=$lang "$LINUX_BUILD/zemblo-installer" \
    -shots "$work/linux-$lang" || fail "the Linux tour in $lang failed"
  shots="$work/wine-$lang"
  glyphs="$work/$lang.glyphs"
  code=0
  ZEMBLO_LANG=$lang ZEMBLO_TOUR_GLYPHS="$(winpath "$glyphs")" timeout 240 "$wine" "$(winpath "$EXE")" \
    -shots "$(winpath "$shots")" 2>"$work/tour-$lang.err" || code=$?
  [ $code = 0 ] || fail "the tour in $lang ended with exit code $code"
  names=$(cd "$work/linux-$lang" && ls)
  [ "$(cd "$shots" && ls)" = "$names" ] || fail "$lang: pictures $(cd "$shots" && ls | tr '\n' ' ')"
  [ "$(wc -l <<<"$names")" = 7 ] || fail "the Linux tour in $lang made $(wc -l <<<"$names") pictures"
  expected=$(printf '%s 0\n' 0 1 2 3 4 5 6)
  [ "$(cat "$glyphs")" = "$expected" ] || fail "$lang: missing glyphs (picture, count): $(tr '\n' ' ' <"$glyphs")"
  how=
  [ $lang = ar ] && how=mirrored
  for n in 0 1 2 3 4 5 6; do
    result=$(python3 "$SRC/tests/windows/png_compare.py" "$work/linux-$lang/screen-$n.png" \
      "$shots/screen-$n.png" --tolerance 16 --share 0.99 $(tour_skips "$n" $how)) ||
      fail "$lang: screen-$n.png differs from the Linux picture: $result"
    echo "$lang screen-$n.png: $result"
  done
done
echo "tour in every language under Wine: ok"
