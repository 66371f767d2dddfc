#!/usr/bin/env bash
# bench/real_show.sh [startup [RUNS] | allocs]: figures of the real show, the
# built `tarnwick` with its window, its question and its frame loop, measured
# from outside it (bench/show_probe.cpp preloaded, bench/launch_clock.cpp
# clocking the exec). Both by default.
#
#   startup: RUNS (5) warm starts after one that warms the file cache, each
#     answered No ("a window") and ended with Escape once the first frame is
#     swapped. Prints the medians of startup_ms, from the exec to the return
#     of the first frame's SDL_GL_SwapWindow (handed to the driver; when the X
#     server has it is not measured) with the time the question waited taken
#     out, and its parts:
#     exec (loading and linking), unpack (the data program), video (the
#     display's start, up to the question), window (window and GL context),
#     init_demo (InitDemo, to the music's start), first_frame (to the
#     return of its swap).
#   allocs: the whole show once, to its own end at order 89 (about six
#     minutes). Prints the allocations per frame, of the malloc family and
#     operator new, by who asked: the show (its code and the libraries it calls
#     itself), the GL driver, the X libraries, others, the C and C++ runtime
#     alone, callers in no loaded object, and callers past the probe's table
#     of 160 objects, each on its own line; then per act.
#
# On a virtual display with Mesa's software GL and SDL's dummy audio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
what=${1:-all}
runs=${2:-5}

if [ -z "${TARNWICK_BENCH_BUILT:-}" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2 --target tarnwick tarnwick_dat show_probe launch_clock >/dev/null
  export TARNWICK_BENCH_BUILT=1
fi
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
work=$(mktemp -d)
mkdir "$work/run"
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# The id of the top-level window with this exact name, once there is one;
# false if the show ends or a minute passes first.
window_named() {
  local deadline=$((SECONDS + 60)) id
  while [ $SECONDS -lt $deadline ] && kill -0 "$pid" 2>/dev/null; do
    id=$(xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\":" 'index($0, " " name " ") { print $1; exit }')
    [ -z "$id" ] || { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

# A real key press into the window: focus it, then XTEST.
press() {
  xdotool windowfocus --sync "$1" key "$2"
}

# Waits while the show runs, up to SECONDS; false if it still runs then.
wait_for_end() {
  local deadline=$((SECONDS + $1))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

# Waits until FILE exists or the show has ended; false if it never came.
wait_for_file() {
  local deadline=$((SECONDS + 120))
  until [ -e "$1" ]; do
    kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

# Starts the show in $work/run and answers its question No, with a key press.
start_show() {
  rm -f "$work"/probe.*
  (cd "$work/run" && TARNWICK_PROBE_OUT=$work/probe TARNWICK_PROBE_ALLOCS=${counting:-} \
    exec "$build/bin/launch_clock" "$build/bin/libshow_probe.so" "$build/bin/tarnwick") >"$work/out" 2>&1 &
  pid=$!
  local box
  box=$(window_named "Are you sure?") || { echo "real_show: the question never came up" >&2; cat "$work/out" >&2; exit 1; }
  press "$box" Escape
}

# Escape held down until the show has ended: a frame takes long enough here
# for a quick press to come and go between two looks at the keys.
end_show() {
  local window
  window=$(window_named Tarnwick) || { echo "real_show: no window" >&2; exit 1; }
  xdotool windowfocus --sync "$window" keydown Escape
  wait_for_end 60 || { echo "real_show: Escape did not end the show" >&2; exit 1; }
  xdotool keyup Escape
  wait "$pid" || true
  pid=
}

startup() {
  local run
  : >"$work/startups"
  for ((run = 0; run <= runs; run++)); do
    start_show
    wait_for_file "$work/probe.startup" || { echo "real_show: no first frame" >&2; cat "$work/out" >&2; exit 1; }
    # The first run warms the file cache.
    [ "$run" -eq 0 ] || awk '{ t[$1] = $2 / 1e6 } END {
        box = t["box_answered"] - t["box_shown"]
        printf "%.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f\n", t["first_frame"] - t["launch"] - box,
          t["loaded"] - t["launch"], t["unpacked"] - t["loaded"], t["box_shown"] - t["unpacked"],
          t["context"] - t["box_answered"], t["music_started"] - t["context"],
          t["first_frame"] - t["music_started"], box
      }' "$work/probe.startup" >>"$work/startups"
    end_show
  done
  local names=(startup_ms startup_exec_ms startup_unpack_ms startup_video_ms startup_window_ms
    startup_init_demo_ms startup_first_frame_ms question_waited_ms)
  local k
  for k in "${!names[@]}"; do
    printf '%s %s\n' "${names[$k]}" "$(cut -d' ' -f$((k + 1)) "$work/startups" | sort -g |
      awk '{ v[NR] = $1 } END { printf "%.1f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
  done
  echo "startup_runs $runs (median of warm runs; question_waited_ms is left out of startup_ms)"
}

allocs() {
  counting=1 start_show
  wait_for_file "$work/probe.startup" || { echo "real_show: no first frame" >&2; cat "$work/out" >&2; exit 1; }
  wait_for_end 900 || { echo "real_show: the show did not end by itself" >&2; exit 1; }
  wait "$pid" || { echo "real_show: the show ended with $?" >&2; cat "$work/out" >&2; exit 1; }
  pid=
  [ -e "$work/probe.allocs" ] || { echo "real_show: no allocation report" >&2; exit 1; }
  awk '
    $1 == "frames" { frames[$2] = $3; if ($2 != "start-up" && $2 != "ending") shown += $3; next }
    $1 == "allocs" {
      kind = $2; object = $3; bucket = $4; n = $6
      if (bucket == "start-up") { startup[kind] += n; next }
      if (bucket == "ending") { ending[kind] += n; next }
      total[kind] += n; by_object[kind, object] += n; objects[kind] = objects[kind] " " object
      act[bucket, kind] += n; if ($5 == "main") main[kind] += n
    }
    END {
      printf "show_frames %d (orders 34 to 88)\n", shown
      # The runtime: calls with nothing but the C and C++ runtime on the
      # stack; no_object: callers no loaded object holds; past_table: callers
      # in objects met after the probe'"'"'s table of 160 was full.
      n_kinds = split("show driver x other runtime no_object past_table", kinds, " ")
      for (i = 1; i <= n_kinds; i++) {
        k = kinds[i]
        printf "allocs_per_frame %s %.3f (main thread %.3f)", k, shown ? total[k] / shown : 0, shown ? main[k] / shown : 0
        split(objects[k], names, " "); delete seen
        for (j in names) if (!(names[j] in seen)) {
          seen[names[j]] = 1; printf " %s %.3f", names[j], by_object[k, names[j]] / shown
        }
        printf "\n"
      }
      split("line_sweep opening_tunnel star_capture lattice second_capture end_credits", acts, " ")
      for (i = 1; i <= 6; i++) {
        a = acts[i]; f = frames[a]
        printf "act %s frames %d", a, f
        for (j = 1; j <= n_kinds; j++) printf " %s %.3f", kinds[j], f ? act[a, kinds[j]] / f : 0
        printf "\n"
      }
      printf "allocs_at_startup"; for (j = 1; j <= n_kinds; j++) printf " %s %d", kinds[j], startup[kinds[j]]; printf "\n"
      printf "allocs_at_end"; for (j = 1; j <= n_kinds; j++) printf " %s %d", kinds[j], ending[kinds[j]]; printf "\n"
    }' "$work/probe.allocs"
}

case "$what" in
  startup) startup ;;
  allocs) allocs ;;
  all) startup; allocs ;;
  *) echo "usage: bench/real_show.sh [startup [RUNS] | allocs]" >&2; exit 2 ;;
esac
