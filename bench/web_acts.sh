#!/usr/bin/env bash
# bench/web_acts.sh [SECONDS] [ENGINE] [WIDTHxHEIGHT]: frames per second per
# act of the show in a browser engine (chromium, firefox or webkit; chromium
# by default) with its canvas drawing WIDTHxHEIGHT pixels (4:3, 800x600 by
# default), beside the same acts natively, as a table a script can read:
#
#   cores N CPUS        the cores this run may use (its affinity) and the
#                       machine's
#   load L1 L5 L15      /proc/loadavg at the start, between the native run and
#                       the browser's, and at the end
#   canvas WxH dpr 1 engine E   the drawing buffer the page had, checked
#                       before the show and at its end
#   act NAME orders A-B web_fps F web_p99_ms P native_fps N native_p99_ms Q
#       web_page_ms_median M web_page_ms_p99 R
#
# The acts are the timeline's own (build/bin/act_table): the orders A to B of
# the music, cut wherever the set of acts drawing changes; a NAME with '+'
# has two acts drawing at once.
# web_fps, web_p99_ms: the browser build (build-web/dist, or $WEB_DIST) in
#   the engine (headless Chromium with SwiftShader WebGL; Firefox and WebKit
#   on llvmpipe), its viewport WIDTHxHEIGHT at devicePixelRatio 1 so that the
#   canvas draws that size, answered No, the whole show or its first SECONDS
#   after No. Each frame is
#   dated in the animation frame after its drawing, when the page's
#   frameShown runs, and placed by the music's position then
#   (bench/web_acts.mjs): F is the act's frames over the sum of
#   their times since the frame before, P the 99th percentile of those times.
# web_page_ms_median, web_page_ms_p99: the page's own thread's time in the
#   animation frame callback that drew each of those frames (the show's code
#   and its WebGL calls, not the browser's GPU work): a frame rate below 60
#   with these well under 16.7 ms is lost outside the page's thread.
# native_fps, native_p99_ms: the native show on a virtual display with
#   Mesa's llvmpipe and SDL's dummy audio, answered No (an 800 x 600 window),
#   always the whole show at 800 x 600 whatever the canvas's size, its frames
#   dated as the X server receives them
#   (build/bin/window_frames): N is the act's frames over the act's length,
#   its orders' share of the time from the first frame to the last, Q the
#   99th percentile of the times between its frames.
# Both are the real show played in real time against its music, as a viewer
# gets it: frames shown per second, not the cost of drawing one (for that,
# scripts/bench.sh). The page is paced by the browser's animation frames,
# 60 a second at most, so a web figure near 60 says the act keeps up, not how
# much room is left; the window asks for a swap interval of one, but a virtual
# display has no refresh to hold it to, and its figure may pass 60.
# An act with no frames (a bounded run) prints 0.
# The two run one after the other, never together; about twelve minutes.
# Needs tests/web's packages (tests/web/run.sh installs them) and the
# engine's browser; without a PULSE_SERVER the browser's side gets a sound
# server of its own (Firefox's page waits for one).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
dist=${WEB_DIST:-$root/build-web/dist}
seconds=${1:-0}
# chromium, firefox or webkit.
engine=${2:-chromium}
size=${3:-800x600}

[ -f "$dist/tarnwick.wasm" ] || { echo "web_acts: no browser build in $dist (scripts/web.sh)" >&2; exit 2; }
if [ -z "${TARNWICK_BENCH_BUILT:-}" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2 --target tarnwick tarnwick_dat window_frames act_table >/dev/null
fi
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1

label=web_acts
tmp=$(mktemp -d)
program_err=$tmp/err
logs=(show "$tmp/err" window_frames "$tmp/watching")
source "$root/harness/x_session.sh"
source "$root/scripts/sound_server.sh"
watcher=""
sound_server_pid=""
trap '[ -n "$watcher" ] && kill "$watcher" 2>/dev/null; [ -n "${sound_server_pid:-}" ] && sound_server_stop; cleanup' EXIT

echo "cores $(nproc) $(nproc --all)"
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/bin/act_table" >"$tmp/acts"
[ -s "$tmp/acts" ] || fail "act_table printed no acts"

# The native show, its frames counted from outside it.
start_display 1024x768x24
mkdir "$tmp/show"
cp "$build/bin/tarnwick" "$build/bin/Tarnwick.dat" "$tmp/show/"
# shellcheck disable=SC2046
"$build/bin/window_frames" $(awk '{ split($4, o, "-"); print $2, o[1], o[2] }' "$tmp/acts") \
  >"$tmp/native" 2>"$tmp/watching" &
watcher=$!
# Waits for the watcher's first line; the pause is only the poll's step.
until grep -qs watching "$tmp/watching"; do
  kill -0 "$watcher" 2>/dev/null || fail "window_frames did not start"
  sleep 0.05
done
(cd "$tmp/show" && exec ./tarnwick >"$tmp/out" 2>"$program_err") &
app_pid=$!
box=$(wait_for_window "Are you sure?" 120) || fail "no start-up question"
xdotool windowfocus --sync "$box" key Escape
expect_exit 0 900
kill -TERM "$watcher"
wait "$watcher" || fail "window_frames failed"
watcher=""
grep -q '^shown ' "$tmp/native" || fail "window_frames saw too few frames: $(cat "$tmp/native")"

# The browser's, after it.
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
if [ -z "${PULSE_SERVER:-}" ]; then
  sound_server_start tarnwick_web_acts || fail "no sound server for the page"
fi
node "$root/bench/web_acts.mjs" "$dist" "$seconds" "$engine" "$size" <"$tmp/acts" >"$tmp/web" || fail "the page's run failed"
grep '^canvas ' "$tmp/web"

# Joined by name; an act missing from either side is a failure, not a blank.
awk -v native="$tmp/native" '
  BEGIN {
    while ((getline line < native) > 0) {
      n = split(line, f, " ")
      if (n == 7 && f[1] != "act") { fps[f[1]] = f[3]; p99[f[1]] = f[7] }
      else if (n == 2) { fps[f[1]] = 0; p99[f[1]] = 0 }
    }
  }
  $1 == "web" {
    if (!($2 in fps)) { print "web_acts: no native figure for " $2 > "/dev/stderr"; bad = 1; next }
    printf "act %s orders %s web_fps %s web_p99_ms %s native_fps %s native_p99_ms %s web_page_ms_median %s web_page_ms_p99 %s\n",
           $2, $4, $8, $10, fps[$2], p99[$2], $12, $14
    ++rows
  }
  END { exit bad || rows == 0 }
' "$tmp/web" || fail "the two sides do not match: $(cat "$tmp/web" "$tmp/native")"
echo "load $(cut -d' ' -f1-3 /proc/loadavg)"
