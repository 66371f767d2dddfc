#!/usr/bin/env bash
# Builds into build/ (or $BUILD_DIR) and prints the show's benchmark table:
# frame times per act beside the clear-and-swap floor, audio cost and peak
# memory (build/bin/show_bench, offscreen) in frames of 800 x 600, 1440 x 1080
# (a 1920 x 1080 display's picture) and 2880 x 2160 (a 3840 x 2160 one's),
# each with the cores it had and the load before it, the show's sound as an EBU R128
# meter reads it (build/bin/show_loudness), then the real show's start-up from
# launch and its allocations per frame over the whole show, by who asked
# (bench/real_show.sh). On a virtual display with Mesa's software GL and SDL's
# dummy audio. About twenty minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target show_bench show_loudness tarnwick tarnwick_dat show_probe launch_clock >/dev/null
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1
export BUILD_DIR=$build TARNWICK_BENCH_BUILT=1
load() { echo "load $(cut -d' ' -f1-3 /proc/loadavg) cores $(nproc)"; }
for size in 800x600 1440x1080 2880x2160; do
  load
  if [ -n "${DISPLAY:-}" ]; then
    "$build/bin/show_bench" "$size"
  else
    xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$build/bin/show_bench" "$size"
  fi
done
"$build/bin/show_loudness"
"$root/bench/real_show.sh"
load
