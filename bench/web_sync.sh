#!/usr/bin/env bash
# bench/web_sync.sh [RUNS] [BUSY] [ENGINE]: the page's sync and drop-outs as
# heard at a PulseAudio server of the benchmark's own (bench/web_sync.mjs says
# what each line holds), with BUSY processes (default 0) keeping cores busy
# beside it, in ENGINE (chromium, firefox or webkit; chromium by default).
# Needs the browser build (scripts/web.sh), tests/web's packages
# (tests/web/run.sh installs them) and the browser.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
dist=${WEB_DIST:-$root/build-web/dist}
runs=${1:-3}
busy=${2:-0}
engine=${3:-chromium}

[ -f "$dist/tarnwick.wasm" ] || { echo "web_sync: no browser build in $dist (scripts/web.sh)" >&2; exit 2; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target web_sync_heard >/dev/null
source "$root/scripts/sound_server.sh"
pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  sound_server_stop
}
trap stop EXIT
sound_server_start tarnwick_web_sync || exit 2
for _ in $(seq 1 "$busy"); do
  (while :; do :; done) &
  pids+=($!)
done
echo "busy $busy"
WEB_SYNC_HEARD=$build/bin/web_sync_heard node "$root/bench/web_sync.mjs" "$dist" "$runs" 30 "$engine"
