#!/usr/bin/env bash
# fuzz/run.sh [SECONDS] [TARGET...]: builds the fuzz targets with clang into
# build-fuzz/, cuts seed corpora from the generated pictures and model, and
# runs each target (bmp, tga, jpeg, model3ds, archive; all when none is named) on
# one core for SECONDS (60 by default), one after the other. New inputs are
# kept in build-fuzz/corpus/TARGET, findings in build-fuzz/findings/.
# Exits non-zero on the first finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=60
targets=()
for arg in "$@"; do
  case "$arg" in
    ''|*[!0-9]*) targets+=("$arg") ;;
    *) seconds=$arg ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(bmp tga jpeg model3ds archive)
for target in "${targets[@]}"; do
  [ -f "$root/fuzz/fuzz_$target.cpp" ] || { echo "usage: fuzz/run.sh [SECONDS] [bmp|tga|jpeg|model3ds|archive...]" >&2; exit 2; }
done

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_FUZZ=ON >/dev/null
cmake --build "$build" -j2 --target tarnwick_content_files make_seeds "${targets[@]/#/fuzz_}"
"$build/bin/make_seeds" "$build/content" "$build/seeds"

mkdir -p "$build/findings"
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  dict=()
  [ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")
  echo "== fuzz_$target for $seconds s"
  (cd "$build/findings" && "$build/bin/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" \
     -print_final_stats=1 "$corpus" "$build/seeds/$target" 2>"$build/findings/$target.log") || {
    tail -n 40 "$build/findings/$target.log" >&2
    echo "fuzz_$target: finding, see $build/findings" >&2
    exit 1
  }
  grep -E "stat::number_of_executed_units|stat::new_units_added" "$build/findings/$target.log"
done
