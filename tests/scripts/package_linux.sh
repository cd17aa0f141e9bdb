#!/bin/bash
# The Linux package and tarball that scripts/package-linux makes from this build,
# into a temporary folder (nothing is installed on this machine): lintian finds
# no errors; the control fields and the exact list of files; the desktop entry and
# the AppStream metadata pass their validators; the program, unpacked with
# dpkg-deb -x, runs the screenshot tour to the same pictures as the build's own;
# the tarball holds the same files and a README naming the shared libraries.
set -euo pipefail
BUILD=${BUILD:?BUILD must name the build folder}
SRC=${SRC:?SRC must name the source folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
cache() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }

ZEMBLO_DEPS_DONE=1 "$SRC/scripts/package-linux" "$BUILD" "$work/dist" >"$work/made" 2>"$work/log" ||
  { cat "$work/log" >&2; fail "scripts/package-linux failed"; }
deb=$(sed -n 1p "$work/made")
tarball=$(sed -n 2p "$work/made")
[ -f "$deb" ] && [ -f "$tarball" ] || fail "made: $(cat "$work/made")"

# The identity and version of the build's own manifest and version.
name=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
if [ "$(cache ZEMBLO_MANIFEST)" = "$SRC/game/launcher.json" ] && [ "$(cache ZEMBLO_ALL)" = false ]; then
  [ "$name" = zemblo-installer-oszmar-zemblo ] || fail "package $name"
fi
[ "$(cache ZEMBLO_VERSION)" != dev ] || [ "$version" = "0~dev" ] || fail "version $version"
[ "$(basename "$deb")" = "${name}_${version}_amd64.deb" ] || fail "package file $(basename "$deb")"
[ "$(basename "$tarball")" = "$name-$(cache ZEMBLO_VERSION)-linux-amd64.tar.gz" ] ||
  fail "tarball $(basename "$tarball")"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libsdl2-2.0-0 libx11-6 libcairo2 libharfbuzz0b libfreetype6 \
  libcurl4 libzip4 libdeflate0 libre2-9 libutf8proc2 libatk1.0-0 libatk-bridge2.0-0; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "section $(dpkg-deb -f "$deb" Section)"

lintian --fail-on error --no-tag-display-limit "$deb" >"$work/lintian" 2>&1 ||
  { cat "$work/lintian" >&2; fail "lintian reports errors"; }

# Every file in place, and nothing else.
dpkg-deb -x "$deb" "$work/root"
id=$(basename "$(ls "$work"/root/usr/share/applications/*.desktop)" .desktop)
expected=("usr/bin/$name" "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
  "usr/share/doc/$name/changelog.gz" "usr/share/doc/$name/copyright" "usr/share/man/man1/$name.1.gz")
for s in 16 24 32 48 64 128 256 512; do expected+=("usr/share/icons/hicolor/${s}x$s/apps/$id.png"); done
(cd "$work/root" && find . -type f -printf '%P\n' | sort) >"$work/files"
printf '%s\n' "${expected[@]}" | sort >"$work/expected"
diff "$work/expected" "$work/files" >&2 || fail "the package's files differ from the expected ones"
[[ $id == io.github.quarnvale.* ]] || [ "$(cache ZEMBLO_MANIFEST)" != "$SRC/game/launcher.json" ] ||
  fail "desktop id $id"
for s in 16 24 32 48 64 128 256 512; do
  file "$work/root/usr/share/icons/hicolor/${s}x$s/apps/$id.png" | grep -q "PNG image data, $s x $s," ||
    fail "the ${s}x$s icon is not $s pixels"
done

# The desktop files pass their validators and agree with each other.
entry=$work/root/usr/share/applications/$id.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml" >&2 ||
  fail "appstreamcli validate"
for line in "Exec=$name" "Icon=$id" "StartupWMClass=$name" "Categories=Game;"; do
  grep -qx "$line" "$entry" || fail "the desktop entry lacks $line"
done
if [ "$(cache ZEMBLO_MANIFEST)" = "$SRC/game/launcher.json" ]; then
  grep -qx "Name=Lanterns of Oszmar" "$entry" || fail "the desktop entry's Name"
fi
grep -q "<release version=\"$version\" date=\"" "$work/root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the AppStream release is not $version"

# The unpacked program runs the screenshot tour, with the build's own pictures
# (both in the same home, which the pictures show).
tour() {
  rm -rf "$work/tour"
  mkdir -p "$work/tour/home" "$work/tour/tmp"
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/tour/home" XDG_CONFIG_HOME="$work/tour/home/.config" \
    TMPDIR="$work/tour/tmp" "$1" -shots "$work/tour/shots" >"$work/tour.out" 2>&1 ||
    { cat "$work/tour.out" >&2; fail "the tour of $1 failed"; }
  mv "$work/tour/shots" "$work/$2"
}
tour "$work/root/usr/bin/$name" packaged
tour "$BUILD/zemblo-installer" built
[ -f "$work/packaged/screen-0.png" ] || fail "no pictures from the packaged program"
diff -r "$work/built" "$work/packaged" >&2 || fail "the packaged program's tour differs"

# The tarball: the same files under one folder, and a README.
tar -xzf "$tarball" -C "$work"
folder=$work/$(basename "$tarball" .tar.gz)
(cd "$folder" && find . -type f ! -path ./README -printf 'usr/%P\n' | sort) >"$work/tarred"
diff "$work/files" "$work/tarred" >&2 || fail "the tarball's files differ from the package's"
grep -qF "same shared libraries as the package" "$folder/README" || fail "README: $(cat "$folder/README")"
grep -qF "$depends" "$folder/README" || fail "the README does not name the libraries"
grep -qF "put an empty file named portable.txt beside bin/$name" "$folder/README" ||
  fail "the README does not say how to make a portable copy"
# The portable layout of the unpacked tarball: its log beside the program, none
# in the home (a run without a display stops at once, after its log lines).
touch "$folder/bin/portable.txt"
mkdir -p "$work/home"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
  "$folder/bin/$name" >/dev/null 2>&1 && fail "the portable copy ran without a display"
grep -q ' stopped: no display' "$folder/bin/zemblo-data/config/launcher.log" ||
  fail "the portable copy kept no log in bin/zemblo-data/config"
[ ! -e "$work/home/.config/zemblo-launcher" ] || fail "the portable copy wrote to the home"
# A build with ZEMBLO_PORTABLE off: the package's own program never is portable.
if [ "$(cache ZEMBLO_PORTABLE)" = OFF ]; then
  touch "$work/root/usr/bin/portable.txt"
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    "$work/root/usr/bin/$name" >/dev/null 2>&1 && fail "the packaged program ran without a display"
  [ ! -e "$work/root/usr/bin/zemblo-data" ] || fail "the packaged program took portable.txt"
  grep -q ' stopped: no display' "$work/home/.config/zemblo-launcher/launcher.log" ||
    fail "the packaged program kept no log in the home"
fi
echo "Linux package and tarball: ok ($(du -k "$deb" | cut -f1) KiB package)"
