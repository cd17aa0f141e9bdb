#!/usr/bin/env bash
# The committed template po/zemblo.pot holds exactly the texts the code looks
# up: it is made again from the sources (scripts/po-template) and the two lists
# of English texts are compared. A text added to the code without running the
# script fails the check, as does one the code no longer has: shown on a copy
# of the tree with such a text.
set -euo pipefail
SRC=${SRC:?SRC must name the source folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The English texts of a catalog, one entry a line: msgid, and msgid_plural after a tab.
texts() {
  msgcat --no-location --no-wrap --sort-output "$1" | python3 -c '
import re, sys
for e in sys.stdin.read().split("\n\n"):
    ids = re.findall(r"^(msgid|msgid_plural) (\".*\")$", e, re.M)
    if ids and ids[0][1] != "\"\"":
        print("\t".join(i[1] for i in ids))
'
}

# check TREE: whether TREE's template is what TREE's code looks up; prints the difference.
check() {
  local tree=$1
  "$tree/scripts/po-template" "$work/now.pot"
  texts "$tree/po/zemblo.pot" >"$work/committed"
  texts "$work/now.pot" >"$work/code"
  if ! diff -u "$work/committed" "$work/code" >"$work/diff"; then
    echo "po/zemblo.pot is not what the code looks up (run scripts/po-template);"
    echo "lines with - are only in the template, lines with + only in the code:"
    tail -n +3 "$work/diff" | grep '^[-+]'
    return 1
  fi
}

if ! out=$(check "$SRC"); then
  echo "FAIL: $out" >&2
  exit 1
fi
echo "po/zemblo.pot: $(wc -l <"$work/code") texts, as the code looks them up"

mkdir -p "$work/tree/po" "$work/tree/scripts"
cp -r "$SRC/src" "$work/tree/"
cp "$SRC/scripts/po-template" "$work/tree/scripts/"
cp "$SRC/po/zemblo.pot" "$work/tree/po/"
printf '%s\n' '#include "core/translate.h"' \
  'std::string added(int n) { return trn("%d new text", "%d new texts", n, n) + tr("Another"); }' \
  >"$work/tree/src/core/added.cpp"
if out=$(check "$work/tree"); then
  echo "FAIL: the check passed code with texts the template lacks" >&2
  exit 1
fi
for want in '+"%d new text"	"%d new texts"' '+"Another"'; do
  grep -qxF "$want" <<<"$out" || { echo "FAIL: the check did not name $want: $out" >&2; exit 1; }
done
sed -i 's/tr("Another")/std::string()/' "$work/tree/src/core/added.cpp"
sed -i 's/tr("Ready to play")/std::string("Ready to play")/' "$work/tree/src/ui/done.cpp"
if out=$(check "$work/tree"); then
  echo "FAIL: the check passed a template with a text the code no longer has" >&2
  exit 1
fi
grep -qxF -- '-"Ready to play"' <<<"$out" || { echo "FAIL: not named: $out" >&2; exit 1; }
