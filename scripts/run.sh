#!/usr/bin/env bash
# Plays the built show in build/run (the data program unpacks there). Without a
# display it plays on a virtual one, into a PulseAudio server of its own (as a
# desktop's sound server; SDL's dummy driver where it cannot start), and
# answers the start-up question itself: No, a window.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
show=$build/bin/tarnwick
[ -x "$show" ] || { echo "run: $show is not built" >&2; exit 1; }

# The window id of a top-level window with this exact name, or nothing.
window_named() {
  xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\":" 'index($0, " " name " ") { print $1; exit }'
}

if [ "${1:-}" = "--on-virtual-display" ]; then
  mkdir -p "$build/run" && cd "$build/run" || exit 1
  "$show" &
  pid=$!
  answered=0
  while kill -0 "$pid" 2>/dev/null; do
    if [ $answered -eq 0 ] && box=$(window_named "Are you sure?") && [ -n "$box" ]; then
      xdotool windowfocus --sync "$box" key Escape 2>/dev/null
      echo "run: no display: playing on a virtual display; answered No to \"Fullscreen?\"" >&2
      answered=1
    fi
    # Nobody can read a box there: its text went nowhere, so dismiss it and say so.
    if box=$(window_named "Error") && [ -n "$box" ]; then
      xdotool windowfocus --sync "$box" key Return 2>/dev/null
      echo "run: no display: dismissed a box named \"Error\"" >&2
    fi
    sleep 0.3
  done
  wait "$pid"
  exit $?
fi

if [ -n "${DISPLAY:-}" ]; then
  mkdir -p "$build/run" && cd "$build/run" || exit 1
  exec "$show"
fi

command -v xvfb-run >/dev/null || { echo "run: no display and no xvfb-run" >&2; exit 1; }
source "$root/scripts/sound_server.sh"
trap sound_server_stop EXIT
if [ -z "${SDL_AUDIODRIVER:-}" ] && ! sound_server_start tarnwick_run; then
  echo "run: no sound server: playing on SDL's dummy audio driver" >&2
  export SDL_AUDIODRIVER=dummy
fi
xvfb-run -a -s "-screen 0 1024x768x16 -noreset" "$0" --on-virtual-display
