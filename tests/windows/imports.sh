#!/bin/bash
# The executable a player gets: a program of the Windows subsystem (no console
# window) that imports Windows' own DLLs only (every library is linked in
# statically: no MinGW runtime, no zlib1.dll, no SDL2.dll), and carries the
# application manifest, the version resource with its version and the icon, and
# the languages' faces; stripped, it stays under 15 MB.
set -euo pipefail
EXE=${WIN_BUILD:?WIN_BUILD must name the Windows build folder}/zemblo-installer.exe
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$EXE" ] || fail "no $EXE"
dump=$(x86_64-w64-mingw32-objdump -p "$EXE")

grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$dump" || fail "not of the Windows GUI subsystem:
$(grep '^Subsystem' <<<"$dump")"

# What a Windows 10 system has in System32 (names compare without case).
system='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|imm32|winmm|version|setupapi|ws2_32|crypt32|bcrypt|secur32|msvcrt|comdlg32|shlwapi|uxtheme|dwmapi|dwrite|cfgmgr32|hid|iphlpapi|wldap32|normaliz|winhttp|uiautomationcore|api-ms-win-[a-z0-9-]+)\.dll$'
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
[ -n "$dlls" ] || fail "no imports found"
others=$(tr 'A-Z' 'a-z' <<<"$dlls" | grep -Ev "$system" || true)
[ -z "$others" ] || fail "imports DLLs that are not Windows' own: $others"

# Resources: wrestool (icoutils) lists them by type: 24 the manifest, 16 the version, 14 the icon group.
resources=$(wrestool -l "$EXE")
for t in 24 16 14; do
  grep -q -- "--type=$t " <<<"$resources" || fail "no resource of type $t:
$resources"
done
version=$(grep -m1 '^ZEMBLO_VERSION:' "$WIN_BUILD/CMakeCache.txt" | cut -d= -f2)
wrestool -x --raw --type=16 "$EXE" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -d '\0' |
  grep -q "ProductVersion.\{0,4\}$version" || fail "the version resource lacks ProductVersion $version"
# The languages' faces, by their names (UTF-16 of their name tables).
names=$(strings -eb "$EXE")
for face in "Noto Sans CJK JP" "Noto Sans CJK KR" "Noto Sans CJK SC" "Noto Sans CJK TC" \
  "Noto Sans Arabic"; do
  grep -qF "$face Bold" <<<"$names" || fail "the executable lacks the face $face Bold"
  grep -qE "$face( Regular|\$|[^ ])" <<<"$names" || fail "the executable lacks the face $face"
done
stripped=$(mktemp)
trap 'rm -f "$stripped"' EXIT
x86_64-w64-mingw32-strip -o "$stripped" "$EXE"
size=$(stat -c %s "$stripped")
[ "$size" -lt 15000000 ] || fail "the stripped executable is $size bytes: more than 15 MB"
echo "stripped executable: $size bytes"
echo "imports: $(tr '\n' ' ' <<<"$dlls")"
echo "executable: ok"
