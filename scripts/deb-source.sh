# Sourced by the scripts that build libraries from Debian's source packages
# into a cache outside the clone; $sudo is set by the caller.

# Sets $prefix to CACHE's folder for the libraries the lines after it
# describe (compiler, versions, flags: any change gives another folder) and,
# when they are built there already, ends the script printing it.
use_cached_prefix() {  # CACHE LINE...
  local cache=$1
  shift
  prefix=$cache/$(printf '%s\n' "$@" | sha256sum | cut -c1-16)
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
  fi
}

# Makes CACHE ours and a work folder in it ($work), removed at exit together
# with the source list NAME that fetch_sources adds to apt.
start_work() {  # CACHE NAME
  $sudo mkdir -p "$1"
  $sudo chown "$(id -u):$(id -g)" "$1"
  work=$(mktemp -d "$1/build.XXXXXX")
  src_list=/etc/apt/sources.list.d/$2.sources
  trap end_work EXIT
}

end_work() {
  rm -rf "$work"
  if [ -f "$src_list" ]; then
    $sudo rm -f "$src_list"
    $sudo apt-get update -qq || true
  fi
}

# Unpacks PACKAGE=VERSION... into $work, from the archive apt already fetches
# binaries from.
fetch_sources() {
  local uri
  uri=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
  uri=${uri:-http://deb.debian.org/debian}
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" | $sudo tee "$src_list" >/dev/null
  $sudo apt-get update -qq
  (cd "$work" && apt-get source -qq "$@" >/dev/null)
  $sudo rm -f "$src_list"
  $sudo apt-get update -qq
}
