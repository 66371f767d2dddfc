#!/usr/bin/env bash
# Builds into build/ (or $BUILD_DIR) and prints the show's benchmark table:
# frame times per act beside the clear-and-swap floor, start-up, audio cost,
# peak memory and allocations per frame. On a virtual display with Mesa's
# software GL, and SDL's dummy audio for the start-up's music.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target show_bench >/dev/null
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1
if [ -n "${DISPLAY:-}" ]; then
  exec "$build/bin/show_bench"
fi
exec xvfb-run -a -s "-screen 0 1024x768x24" "$build/bin/show_bench"
