#!/usr/bin/env bash
# bench/own_code_share.sh [ORDER...]: the show's own code as a share of the
# CPU instructions of its frames, counted by callgrind (so the figure does not
# move with the machine's load). For each order (the acts' by default) the
# capture program runs the show at one frame a second up to ORDER:0 and draws
# to ORDER+1:0 with the GL driver rasterising on the drawing thread; only the
# drawing and the read-back are counted. The frames before ORDER:0, drawn
# only in the 128 x 96 corner the star capture copies, are left out: the
# counts are zeroed when that corner is let go.
# Ours are the functions whose source file is one of the show's own, under
# app/, demo/, gfx/, diag/, music/ or platform/. Prints
# `own_code_percent ORDER P` per order. Slow: minutes per order.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
orders=("$@")
[ ${#orders[@]} -gt 0 ] || orders=(40 45 50 58 65 70 75 82 86)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target tarnwick-capture >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for order in "${orders[@]}"; do
  LP_NUM_THREADS=0 SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 \
    valgrind --tool=callgrind --smc-check=all --callgrind-out-file="$work/cg.out" \
    --toggle-collect='ShowStepper::Draw()' --toggle-collect='OffscreenGl::ReadFrame*' \
    --zero-before='ShowStepper::DrawOnlyCaptureCorner*' \
    "$build/bin/tarnwick-capture" --fps 1 --from "$order:0" --to "$((order + 1)):0" -o "$work/frames" \
    >"$work/log" 2>&1 || { tail -n 20 "$work/log" >&2; exit 1; }
  # Self cost per function. A line reads "COST (SHARE)  FILE:FUNCTION [OBJECT]"; the
  # function is ours when its source file is one of the show's own, whatever
  # object it was linked into: not the capture program's, not a library's
  # template instantiated in our objects, which names its header as its file.
  (cd "$root" && callgrind_annotate --inclusive=no --auto=no --threshold=100 "$work/cg.out") |
    awk -v root="$root/" -v order="$order" '
      /file:function/ { listing = 1; next }
      listing && /^ *[0-9,]+ / {
        n = $1; gsub(",", "", n); total += n
        line = $0; sub(/^ *[0-9,]+ +(\([ 0-9.%]+\) +)?/, "", line)
        file = substr(line, 1, index(line, ":") - 1)
        if (index(file, root) == 1) file = substr(file, length(root) + 1)
        if (file ~ /^(app|demo|gfx|diag|music|platform)\//) own += n
      }
      END { printf "own_code_percent %s %.3f\n", order, total ? 100 * own / total : 0 }'
  rm -rf "$work/frames" "$work/cg.out"
done
