#!/usr/bin/env bash
# bench/window_frames.sh: the real show's frame times per act, on Linux and
# under Wine, side by side. Each program plays the whole show in its window on
# one virtual display, with Mesa's software GL (under Wine through Wine's
# OpenGL) and SDL's dummy audio, answered No (a window) with a real key press;
# build/bin/window_frames counts the frames as the X server receives them, at
# the server's own times.
# About twelve minutes, and the Windows build first when it is not there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
win_build=${WIN_BUILD_DIR:-$root/build-win}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target tarnwick tarnwick_dat window_frames >/dev/null
"$root/scripts/windows.sh" >/dev/null
source "$root/scripts/wine-prefix.sh"
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1

label=window_frames
tmp=$(mktemp -d)
program_err=$tmp/err
logs=(show "$tmp/err")
source "$root/harness/x_session.sh"
watcher=""
trap '[ -n "$watcher" ] && kill "$watcher" 2>/dev/null; wineserver -k 2>/dev/null; cleanup' EXIT
start_display 1024x768x24
wineserver -p </dev/null >/dev/null 2>&1

measure() {  # NAME FOLDER PROGRAM...
  local name=$1 folder=$2 box
  shift 2
  "$build/bin/window_frames" >"$tmp/frames" 2>"$tmp/watching" &
  watcher=$!
  until grep -q watching "$tmp/watching"; do
    kill -0 "$watcher" 2>/dev/null || fail "window_frames did not start"
    sleep 0.05
  done
  (cd "$folder" && exec "$@" >"$tmp/out" 2>"$program_err") &
  app_pid=$!
  box=$(wait_for_window "Are you sure?" 120) || fail "$name: no start-up question"
  xdotool windowfocus --sync "$box" key Escape
  expect_exit 0 900
  kill -TERM "$watcher"
  wait "$watcher"
  watcher=""
  echo "$name (load $(cut -d' ' -f1-3 /proc/loadavg))"
  cat "$tmp/frames"
}

mkdir "$tmp/linux" "$tmp/windows"
cp "$build/bin/tarnwick" "$build/bin/Tarnwick.dat" "$tmp/linux/"
cp "$win_build/dist/Tarnwick.exe" "$win_build/dist/Tarnwick.dat" "$tmp/windows/"
measure linux "$tmp/linux" ./tarnwick
measure "windows, under Wine" "$tmp/windows" wine ./Tarnwick.exe
