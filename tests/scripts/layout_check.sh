#!/bin/bash
# scripts/layout-check on the tree as it is (every include points down), and on
# copies of it with one fault each: an include that points up the order, one
# that names no folder, and a file left at the top of src/. Each fault must fail
# the check with a line that names the file and the fault.
set -euo pipefail
SRC=${SRC:?SRC must name the source folder}
check=$SRC/scripts/layout-check
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

out=$("$check" "$SRC")
grep -qx 'layout-check: every include points down' <<<"$out"
grep -q '^order: main -> window -> ui -> build -> app -> net -> find -> core -> term$' <<<"$out"

# A copy of the tree with one change made by the command given; the check must
# fail and print the expected text.
expect_fault() {
  local want=$1
  shift
  rm -rf "$work/tree"
  mkdir -p "$work/tree/tests"
  cp -r "$SRC/src" "$SRC/term" "$SRC/cmake" "$work/tree/"
  cp -r "$SRC/tests/support" "$work/tree/tests/"
  (cd "$work/tree" && "$@")
  local got rc=0
  got=$("$check" "$work/tree" 2>&1) || rc=$?
  if [ "$rc" -eq 0 ]; then
    echo "layout-check passed a tree with a fault: $want" >&2
    exit 1
  fi
  if ! grep -qF -- "$want" <<<"$got"; then
    printf 'layout-check did not say "%s":\n%s\n' "$want" "$got" >&2
    exit 1
  fi
}

# core/ reaching up into net/: a fault, and with net/ reaching core/ a cycle too.
expect_fault 'src/core/text.cpp:1: core/ includes net/http.h, which is above it' \
  sed -i '1i #include "net/http.h"' src/core/text.cpp
expect_fault 'cycle: core -> net -> core' \
  sed -i '1i #include "net/http.h"' src/core/text.cpp
# A bare name that is neither term/'s nor a test helper's.
expect_fault '"paths.h" names no folder' \
  sed -i '1i #include "paths.h"' src/net/http.cpp
# A test helper outside a test file.
expect_fault '"test_env.h" names no folder' \
  sed -i '1i #include "test_env.h"' src/app/app.cpp
# A program file at the top of src/.
expect_fault 'src/extra.cpp: only main.cpp stays at the top of src/' \
  touch src/extra.cpp
echo "layout-check: passed"
