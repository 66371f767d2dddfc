#!/usr/bin/env bash
# bench/window_frames.sh [CASE...]: the real show's frame times per act, on
# Linux and under Wine, side by side. Each program plays the whole show on one
# 1920 x 1080 virtual display, with Mesa's software GL (under Wine through
# Wine's OpenGL) and SDL's dummy audio; build/bin/window_frames counts the
# frames as the X server receives them, at the server's own times. The cases,
# in this order, all three unless some are named:
#   linux, wine  a window, answered No with a real key press, no window manager
#   fullscreen   the Linux show answered Yes, with openbox running as on a
#                desktop: the whole 1920 x 1080 display a frame, the picture
#                1440 x 1080 between bands
# About five minutes a case on a quiet machine, and the Windows build first for
# "wine" when it is not there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
win_build=${WIN_BUILD_DIR:-$root/build-win}
cases=" ${*:-linux wine fullscreen} "
for name in $cases; do
  case "$name" in linux | wine | fullscreen) ;; *) echo "window_frames.sh: no case \"$name\"" >&2; exit 2 ;; esac
done
wanted() { [[ "$cases" == *" $1 "* ]]; }

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target tarnwick tarnwick_dat window_frames >/dev/null
if wanted wine; then
  "$root/scripts/windows.sh" >/dev/null
  source "$root/scripts/wine-prefix.sh"
fi
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1

display=1920x1080
label=window_frames
tmp=$(mktemp -d)
program_err=$tmp/err
logs=(show "$tmp/err" openbox "$tmp/openbox.log")
source "$root/harness/x_session.sh"
watcher=""
trap '[ -n "$watcher" ] && kill "$watcher" 2>/dev/null; wanted wine && wineserver -k 2>/dev/null; cleanup' EXIT
start_display "${display}x24"
if wanted wine; then wineserver -p </dev/null >/dev/null 2>&1; fi

measure() {  # NAME ANSWER-KEY FRAME-SIZE FOLDER PROGRAM...
  local name=$1 key=$2 frame=$3 folder=$4 box
  shift 4
  "$build/bin/window_frames" --frame "$frame" >"$tmp/frames" 2>"$tmp/watching" &
  watcher=$!
  until grep -q watching "$tmp/watching"; do
    kill -0 "$watcher" 2>/dev/null || fail "window_frames did not start"
    sleep 0.05
  done
  (cd "$folder" && exec "$@" >"$tmp/out" 2>"$program_err") &
  app_pid=$!
  box=$(wait_for_window "Are you sure?" 120) || fail "$name: no start-up question"
  xdotool windowfocus --sync "$box" key "$key"
  expect_exit 0 900
  kill -TERM "$watcher"
  wait "$watcher"
  watcher=""
  echo "$name, frames of $frame (load $(cut -d' ' -f1-3 /proc/loadavg), cores $(nproc))"
  cat "$tmp/frames"
}

mkdir "$tmp/linux" "$tmp/windows"
cp "$build/bin/tarnwick" "$build/bin/Tarnwick.dat" "$tmp/linux/"
if wanted linux; then measure linux Escape 800x600 "$tmp/linux" ./tarnwick; fi
if wanted wine; then
  cp "$win_build/dist/Tarnwick.exe" "$win_build/dist/Tarnwick.dat" "$tmp/windows/"
  measure "windows, under Wine" Escape 800x600 "$tmp/windows" wine ./Tarnwick.exe
fi
if wanted fullscreen; then
  start_window_manager
  measure "linux, fullscreen under openbox" Return "$display" "$tmp/linux" ./tarnwick
fi
