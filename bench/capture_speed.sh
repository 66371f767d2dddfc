#!/usr/bin/env bash
# bench/capture_speed.sh [JOBS]: wall time of `tarnwick-capture --video` for
# the whole show (34:0 to its end) at 800 x 600, 1440 x 1080 and 2880 x 2160,
# with JOBS parts (default: one per core), against the show's own length.
# Prints the core count, then `size seconds show_seconds ratio`, ratio being
# wall time over show length, and the load before and after each run. First,
# the sound those videos carry as an EBU R128 meter reads it
# (build/bin/show_loudness): integrated loudness, loudness range, true peak
# and the loudest order. On a virtual display with Mesa's software GL; most of
# an hour on two quiet cores.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
jobs=${1:-}

if [ -z "${TARNWICK_BENCH_BUILT:-}" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2 --target tarnwick-capture tarnwick_dat show_loudness >/dev/null
  export TARNWICK_BENCH_BUILT=1
fi
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bin/show_loudness"
echo "cores $(nproc)"
echo "size seconds show_seconds ratio"
for size in 800x600 1440x1080 2880x2160; do
  echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
  start=$(date +%s.%N)
  "$build/bin/tarnwick-capture" --size "$size" ${jobs:+--jobs "$jobs"} --video "$work/show.mkv" 2>"$work/log" ||
    { cat "$work/log" >&2; exit 1; }
  end=$(date +%s.%N)
  # The capture's last line: "N frames at F per second, ...".
  read -r frames _ _ fps _ < <(tail -n 1 "$work/log")
  awk -v size="$size" -v start="$start" -v end="$end" -v frames="$frames" -v fps="$fps" 'BEGIN {
    seconds = end - start; show = frames / fps
    printf "%s %.1f %.1f %.2f\n", size, seconds, show, seconds / show }'
  rm -f "$work/show.mkv"
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
