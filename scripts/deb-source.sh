# Sourced by deps.sh and by the scripts that build libraries from Debian's
# source packages into a cache outside the clone. $label starts their
# messages.

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

# Runs COMMAND... holding this machine's lock on our apt steps: the deps
# scripts may run side by side, a source list of one must not vanish under
# another's fetch, and apt-get update does not wait for another's lists.
with_apt_lock() {  # COMMAND...
  local lock=/var/lock/tarnwick-apt.lock
  [ -e "$lock" ] || $sudo touch "$lock"
  (flock 9; "$@") 9<"$lock"
}

# Installs those of PACKAGE... that this machine lacks.
install_missing() {  # PACKAGE...
  local p missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "$label: installing ${missing[*]}" >&2
  with_apt_lock apt_install "${missing[@]}"
}

apt_install() {  # PACKAGE...
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq &&
    $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "$@" >/dev/null
}

# Makes CACHE ours and holds its lock until the script ends: a second build
# into the same cache waits for the first, then finds what it built.
lock_cache() {  # CACHE
  $sudo mkdir -p "$1"
  $sudo chown "$(id -u):$(id -g)" "$1"
  exec {cache_lock}>>"$1/.lock"
  flock -n "$cache_lock" && return 0
  echo "$label: waiting for another build into $1 ..." >&2
  flock "$cache_lock"
}

# Sets $prefix to CACHE's folder for the libraries the lines after it
# describe (compiler, versions, flags: any change gives another folder) and,
# when they are built there already, ends the script printing it.
use_cached_prefix() {  # CACHE LINE...
  local cache=$1
  shift
  prefix=$cache/$(printf '%s\n' "$@" | sha256sum | cut -c1-16)
  [ -f "$prefix/.complete" ] || lock_cache "$cache"
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
  fi
}

# Makes a work folder in CACHE ($work), removed at exit together with the
# source list NAME that fetch_sources adds to apt. The libraries' own files
# name the prefix: they are installed where they stay, and the prefix counts
# only once it is marked complete (finish_work).
start_work() {  # CACHE NAME
  work=$(mktemp -d "$1/build.XXXXXX")
  src_list=/etc/apt/sources.list.d/$2.sources
  trap end_work EXIT
  rm -rf "$prefix"
  mkdir -p "$prefix"
}

end_work() {
  rm -rf "$work"
  [ -f "$src_list" ] && with_apt_lock drop_sources
  return 0
}

drop_sources() {
  $sudo rm -f "$src_list"
  $sudo apt-get update -qq || true
}

finish_work() {
  touch "$prefix/.complete"
  echo "$prefix"
}

# Unpacks PACKAGE=VERSION... into $work, from the archive apt already fetches
# binaries from.
fetch_sources() {
  with_apt_lock fetch_sources_locked "$@"
}

fetch_sources_locked() {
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

# The source folder of PACKAGE in $work.
source_dir() {  # PACKAGE
  echo "$work"/"$1"-*/
}

# Runs COMMAND with its output in a log, shown only when it fails.
step() {  # NAME COMMAND...
  local name=$1 start=$SECONDS
  shift
  echo "$label: building $name into $prefix ..." >&2
  if ! "$@" >"$work/$name.log" 2>&1; then
    tail -40 "$work/$name.log" >&2
    return 1
  fi
  echo "$label: $name built in $((SECONDS - start)) s" >&2
}

# Configures with ${cmake[@]} (cmake, or it with a wrapper or a toolchain),
# builds and installs the CMake project in SOURCE-DIR into $prefix with
# $cflags.
cmake_dep() {  # SOURCE-DIR OPTION...
  local src=$1
  shift
  "${cmake[@]}" -S "$src" -B "$src/build-$label" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$cflags" -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
    cmake --build "$src/build-$label" -j"$(nproc)" &&
    cmake --install "$src/build-$label"
}
