#!/bin/bash
# Checks the players' zip of the Windows program: made by scripts/package-windows
# (or the zip given as $1), it is named after the build's version and holds, in
# one folder of the same name, the program as a Windows GUI executable and a
# non-empty licence text for every part built into it, a README.txt, and the
# Scoop and winget manifests beside it carry its SHA-256.
set -euo pipefail
SRC=${SRC:-$(cd "$(dirname "$0")/../.." && pwd)}
zip=${1:-$("$SRC/scripts/package-windows" | tail -n 1)}

fail() { echo "FAIL: $*" >&2; exit 1; }
version=$(sed -n 's/^ZEMBLO_VERSION:[A-Z]*=//p' "$SRC/build-windows/CMakeCache.txt")
name=zemblo-installer-$version-windows-x64
[ "$(basename "$zip")" = "$name.zip" ] || fail "$zip is not named $name.zip"

listing=$(unzip -Z1 "$zip")
outside=$(grep -v "^$name/" <<<"$listing" || true)
[ -z "$outside" ] || fail "files outside $name/: $outside"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
exe=$work/$name/zemblo-installer.exe
[ -f "$exe" ] || fail "no zemblo-installer.exe in $zip"
# Read whole first: grep -q ending early would fail objdump's write under pipefail.
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" ||
  fail "zemblo-installer.exe is not a Windows GUI program"

for part in cairo curl freetype harfbuzz libpng libsdl2 libzip libdeflate pixman zlib utf8proc re2 \
  nlohmann-json fonts-noto-core fonts-noto-mono mingw-w64 gcc-runtime; do
  text=$work/$name/licenses/$part.txt
  [ -s "$text" ] || fail "no licence text for $part"
  grep -qi 'copyright' "$text" || fail "licenses/$part.txt names no copyright"
done
readme=$work/$name/README.txt
[ -s "$readme" ] || fail "no README.txt"
grep -q 'portable\.txt beside' "$readme" || fail "the README does not say how to make a portable copy"
grep -q 'zemblo-data\\config' "$readme" || fail "the README does not name zemblo-data\\config"
[ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || fail "README.txt lacks Windows line ends"
# The package managers' manifests written beside it name this very zip.
sha=$(sha256sum "$zip" | cut -d' ' -f1)
scoop=$(ls "$(dirname "$zip")"/scoop/*.json 2>/dev/null | head -1)
[ -n "$scoop" ] || fail "no Scoop manifest beside $zip"
grep -q "\"hash\": \"$sha\"" "$scoop" || fail "$scoop does not carry the zip's SHA-256"
grep -qi "InstallerSha256: $sha" "$(dirname "$zip")"/winget/*.installer.yaml ||
  fail "the winget installer manifest does not carry the zip's SHA-256"
echo "ok: $zip"
