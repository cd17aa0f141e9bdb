#!/bin/bash
# The Debian mirror that scripts/windows-sources and scripts/windows-deps fetch
# from is read from apt's configuration: one-line entries first, then deb822
# stanzas; commented, disabled and other-release entries are passed over, and
# a configuration without the release is an error.
# The archives are local folders (file: addresses), as apt allows.
set -euo pipefail
SRC=${SRC:-$(cd "$(dirname "$0")/../.." && pwd)}
source "$SRC/scripts/lib/debian-sources.sh"
unset ZEMBLO_DEBIAN_MIRROR
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# check NAME EXPECTED: EXPECTED is the address, or "error".
check() {
  local got
  got=$(debian_mirror bookworm "$work/$1" 2>/dev/null) || got=error
  if [ "$got" != "$2" ]; then
    echo "FAIL $1: got '$got', expected '$2'"
    failed=1
  fi
}
# put CASE FILE: the file's text from standard input.
put() { mkdir -p "$(dirname "$work/$1/$2")" && cat >"$work/$1/$2"; }

put one-line sources.list <<'T'
# deb file:///srv/commented/debian bookworm main
deb [signed-by=/usr/share/keyrings/k.gpg arch=amd64] file:///srv/one/debian/ bookworm main contrib
deb file:///srv/security/debian-security bookworm-security main
T
check one-line file:///srv/one/debian

put one-line-wins sources.list.d/extra.list <<'T'
deb-src file:///srv/list/debian bookworm main
T
put one-line-wins sources.list.d/debian.sources <<'T'
Types: deb
URIs: file:///srv/stanza/debian
Suites: bookworm
Components: main
T
check one-line-wins file:///srv/list/debian

put deb822 sources.list <<'T'
deb file:///srv/security/debian-security bookworm-security main
T
put deb822 sources.list.d/a.sources <<'T'
Types: deb
URIs: file:///srv/security/debian-security
Suites: bookworm-security
Components: main

Types: deb
Enabled: no
URIs: file:///srv/disabled/debian
Suites: bookworm
Components: main
T
put deb822 sources.list.d/b.sources <<'T'
# the main archive
Types: deb deb-src
URIs: file:///srv/first/debian file:///srv/second/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
T
check deb822 file:///srv/first/debian

put other-release sources.list.d/debian.sources <<'T'
Types: deb
URIs: file:///srv/old/debian
Suites: bullseye bullseye-updates
Components: main
T
check other-release error
mkdir -p "$work/empty"
check empty error

# The override wins over the configuration.
got=$(ZEMBLO_DEBIAN_MIRROR=file:///srv/override/debian debian_mirror bookworm "$work/deb822")
[ "$got" = file:///srv/override/debian ] || { echo "FAIL override: got '$got'"; failed=1; }
exit $failed
