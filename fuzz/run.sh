#!/usr/bin/env bash
# fuzz/run.sh TARGET SECONDS: builds the fuzz targets with clang into
# build-fuzz/ and runs one (bmp, tga or model3ds) on one core for SECONDS,
# keeping its corpus in build-fuzz/corpus/TARGET. Exits non-zero on a finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: fuzz/run.sh bmp|tga|model3ds SECONDS}
seconds=${2:?usage: fuzz/run.sh bmp|tga|model3ds SECONDS}
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_FUZZ=ON >/dev/null
cmake --build "$build" -j2 --target "fuzz_$target"

corpus=$build/corpus/$target
mkdir -p "$corpus" "$build/findings"
dict=()
[ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")
cd "$build/findings"
"$build/bin/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -jobs=1 -workers=1 \
  -print_final_stats=1 "$corpus"
