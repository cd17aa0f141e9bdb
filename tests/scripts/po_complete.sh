#!/usr/bin/env bash
# Every language the installer speaks has its catalog po/LL.po, every catalog
# compiles with msgfmt --check (a translation's format arguments must match its
# English text's), and none leaves a text of the template untranslated or fuzzy.
set -euo pipefail
SRC=${SRC:?SRC must name the source folder}
languages=(de es fr it pl pt_BR ru tr uk ja ko zh_CN zh_TW ar)
failed=0
for l in "${languages[@]}"; do
  po="$SRC/po/$l.po"
  if [ ! -f "$po" ]; then
    echo "FAIL: po/$l.po is missing" >&2
    failed=1
    continue
  fi
  if ! stats=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1); then
    echo "FAIL: po/$l.po does not compile: $stats" >&2
    failed=1
    continue
  fi
  if grep -Eq '[0-9]+ (fuzzy|untranslated)' <<<"$stats"; then
    echo "FAIL: po/$l.po: $stats" >&2
    failed=1
  fi
  # A text of the template that the catalog does not hold at all.
  if ! missing=$(LC_ALL=C msgcmp --use-untranslated "$po" "$SRC/po/zemblo.pot" 2>&1); then
    echo "FAIL: po/$l.po lacks texts of the template:" >&2
    echo "$missing" | head -20 >&2
    failed=1
  fi
done
exit "$failed"
