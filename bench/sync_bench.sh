#!/usr/bin/env bash
# Builds into build/ (or $BUILD_DIR) and measures the sync error against what
# a PulseAudio server of our own plays: the show's module through the live
# player into a null sink, recorded from its monitor. One line per case; a
# few minutes in all (the last case plays the whole show). Extra arguments go
# to sync_bench (SECONDS per case, 60 by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target sync_bench tarnwick_xm >/dev/null
source "$root/scripts/sound_server.sh"
trap sound_server_stop EXIT
sound_server_start tarnwick_bench || exit 1
echo "sync_bench: $(nproc) cores, uptime:$(uptime | sed 's/.*load average/ load average/')"
"$build/bin/sync_bench" "$build/content/tarnwick.xm" "$@"
