#!/usr/bin/env bash
# bench/capture_speed.sh [JOBS [FROM TO]]: wall time of `tarnwick-capture
# --video` for the whole show (34:0 to its end), or for FROM to TO (ORDER:ROW
# each), at 800 x 600, 1440 x 1080 (a 1920 x 1080 display's picture) and
# 2880 x 2160 (a 3840 x 2160 one's), with JOBS parts (default: one per core),
# against the length of what it captured; for a part, the wall time includes
# the run from 34:0 up to FROM, which draws only the corner the show keeps.
# Prints `size seconds show_seconds ratio`, ratio being wall time over that
# length, and the load, the cores and the jobs before and after each run.
# First, for the whole show, the sound those videos carry as an EBU R128 meter
# reads it (build/bin/show_loudness): integrated loudness, loudness range, true
# peak and the loudest order. On a virtual display with Mesa's software GL;
# about twenty-five minutes on seven quiet cores.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
jobs=${1:-}
range=()
[ $# -ge 3 ] && range=(--from "$2" --to "$3")

if [ -z "${TARNWICK_BENCH_BUILT:-}" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2 --target tarnwick-capture tarnwick_dat show_loudness >/dev/null
  export TARNWICK_BENCH_BUILT=1
fi
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ ${#range[@]} -gt 0 ] || "$build/bin/show_loudness"
load() { echo "load $(cut -d' ' -f1-3 /proc/loadavg) cores $(nproc) jobs ${jobs:-$(nproc)}"; }
echo "size seconds show_seconds ratio"
for size in 800x600 1440x1080 2880x2160; do
  load
  start=$(date +%s.%N)
  "$build/bin/tarnwick-capture" --size "$size" ${jobs:+--jobs "$jobs"} "${range[@]}" --video "$work/show.mkv" \
    2>"$work/log" ||
    { cat "$work/log" >&2; exit 1; }
  end=$(date +%s.%N)
  # The capture's last line: "N frames at F per second, ...".
  read -r frames _ _ fps _ < <(tail -n 1 "$work/log")
  awk -v size="$size" -v start="$start" -v end="$end" -v frames="$frames" -v fps="$fps" 'BEGIN {
    seconds = end - start; show = frames / fps
    printf "%s %.1f %.1f %.2f\n", size, seconds, show, seconds / show }'
  rm -f "$work/show.mkv"
done
load
