#!/usr/bin/env bash
# Makes, once, a minimal Debian 12 root from Debian's packages with only what
# every Linux desktop has (glibc, libGL with Mesa's drivers, the X11 client
# libraries, PulseAudio's client library and ALSA's) and a plain user,
# viewer (1000), in a cache outside the clone; the portable Linux build is
# tested in it. Prints the root's folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
label=linux-root
source "$root/scripts/deb-source.sh"
install_missing mmdebstrap

packages=(
  libgl1 libglx-mesa0 libgl1-mesa-dri libegl1 libegl-mesa0
  libx11-6 libxext6 libxcursor1 libxrandr2 libxi6 libxfixes3 libxss1 libxinerama1 libxxf86vm1
  libxkbcommon0 libwayland-client0 libwayland-cursor0 libwayland-egl1
  libpulse0 libasound2
)
cache=${TARNWICK_LINUX_CACHE:-/var/cache/tarnwick-linux}
# Keyed by this script's own lines from the package list on.
key=$(sed -n '/^packages=/,$p' "$0" | sha256sum | cut -c1-16)
target=$cache/root-$key
[ -f "$target.complete" ] || lock_cache "$cache"
if [ -f "$target.complete" ]; then
  echo "$target"
  exit 0
fi

uri=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
$sudo rm -rf "$target"
start=$SECONDS
echo "$label: making $target ..." >&2
$sudo mmdebstrap --quiet --variant=essential --include="$(IFS=,; echo "${packages[*]}")" \
  --customize-hook='echo "viewer:x:1000:1000::/home/viewer:/bin/sh" >>"$1/etc/passwd"' \
  --customize-hook='echo "viewer:x:1000:" >>"$1/etc/group"' \
  --customize-hook='mkdir -p "$1/home/viewer" && chown 1000:1000 "$1/home/viewer"' \
  bookworm "$target" "${uri:-http://deb.debian.org/debian}" >&2
$sudo touch "$target.complete"
echo "$label: made in $((SECONDS - start)) s" >&2
echo "$target"
