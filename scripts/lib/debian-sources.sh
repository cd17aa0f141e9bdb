# Sourced by the scripts that fetch Debian's source packages (windows-sources,
# windows-deps). The mirror comes from this machine's own apt configuration;
# apt reads the source index through a private list folder, so the system's
# apt setup is left as it is, and checks every file against the archive's
# signed index.

# debian_mirror [CODENAME [APT_DIR]]: prints the first archive address that
# the apt configuration in APT_DIR (/etc/apt) uses for the release CODENAME
# (this machine's, from /etc/os-release): one-line "deb" entries in
# sources.list and sources.list.d/*.list, else the URIs of the deb822 stanza
# (sources.list.d/*.sources) whose Suites name the release. ZEMBLO_DEBIAN_MIRROR,
# when set, wins.
debian_mirror() {
  if [ -n "${ZEMBLO_DEBIAN_MIRROR:-}" ]; then
    echo "$ZEMBLO_DEBIAN_MIRROR"
    return
  fi
  local codename=${1:-} etc=${2:-/etc/apt} uri=""
  [ -n "$codename" ] || codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || { echo "no VERSION_CODENAME in /etc/os-release" >&2; return 1; }
  local f lists=() stanzas=()
  for f in "$etc/sources.list" "$etc"/sources.list.d/*.list; do
    [ -f "$f" ] && lists+=("$f")
  done
  for f in "$etc"/sources.list.d/*.sources; do
    [ -f "$f" ] && stanzas+=("$f")
  done
  # One-line form: deb [options] URI SUITE COMPONENT...
  [ ${#lists[@]} -eq 0 ] || uri=$(sed -e 's/#.*//' -e 's/\[[^]]*\]//' "${lists[@]}" |
    awk -v s="$codename" '!found && ($1 == "deb" || $1 == "deb-src") && $3 == s { print $2; found = 1 }')
  # deb822 form: stanzas split by blank lines (or files), "Field: value" lines.
  [ -n "$uri" ] || [ ${#stanzas[@]} -eq 0 ] || uri=$(awk -v s="$codename" '
    function flush() {
      if (!found && enabled && uris != "" && index(" " suites " ", " " s " ")) {
        split(uris, u, " "); print u[1]; found = 1
      }
      uris = ""; suites = ""; enabled = 1
    }
    BEGIN { enabled = 1 }
    FNR == 1 { flush() }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    {
      field = tolower($1); $1 = ""; sub(/^[ \t]+/, "")
      if (field == "uris:") uris = $0
      else if (field == "suites:") suites = $0
      else if (field == "enabled:" && tolower($0) == "no") enabled = 0
    }
    END { flush() }' "${stanzas[@]}")
  [ -n "$uri" ] || {
    echo "no Debian archive for $codename in $etc (set ZEMBLO_DEBIAN_MIRROR)" >&2
    return 1
  }
  echo "${uri%/}"
}

# debian_apt_setup DIR: makes DIR a private apt state (a deb-src list for the
# release's main component from debian_mirror, and its index), updates the
# index once, and sets debian_apt_opts for apt-get/apt-cache calls. An index
# kept from an earlier run serves when the mirror cannot be reached.
debian_apt_setup() {
  local dir=$1 mirror codename
  mirror=$(debian_mirror) || return 1
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mkdir -p "$dir/lists/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename main" \
    >"$dir/sources.list"
  debian_apt_opts=(-q -o "Dir::Etc::SourceList=$dir/sources.list" -o Dir::Etc::SourceParts=/nonexistent
    -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache" -o APT::Sandbox::User=root)
  if ! apt-get "${debian_apt_opts[@]}" update >"$dir/update.log" 2>&1; then
    if compgen -G "$dir/lists/*Sources*" >/dev/null; then
      echo "apt update failed; using the index from an earlier run" >&2
    else
      cat "$dir/update.log" >&2
      return 1
    fi
  fi
}

# debian_source_version PACKAGE: the newest version of a source package in
# the private index (after debian_apt_setup).
debian_source_version() {
  apt-cache "${debian_apt_opts[@]}" showsrc --only-source "$1" 2>/dev/null |
    sed -n 's/^Version: //p' | sort -V | tail -n 1
}

# debian_fetch_sources DIR PACKAGE...: downloads the source packages (after
# debian_apt_setup) into DIR, where each PACKAGE_VERSION.dsc and its files land.
debian_fetch_sources() {
  local dir=$1
  shift
  mkdir -p "$dir"
  (cd "$dir" && apt-get "${debian_apt_opts[@]}" source --download-only "$@")
}
