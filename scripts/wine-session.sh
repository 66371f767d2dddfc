#!/usr/bin/env bash
# Runs COMMAND... on an Xvfb of its own with Mesa's software GL reached
# through Wine's OpenGL, and one Wine server for every Wine program it starts,
# in the Windows build's prefix (scripts/wine-prefix.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
win_build=${WIN_BUILD_DIR:-$root/build-win}
source "$root/scripts/wine-prefix.sh"
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1

# A viewer's display of today, as the Wine desktop is; key repeat as on every
# desktop (a case that cannot have it turns it off).
exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" bash -c '
  # One server for every program: each start then costs half a second, not
  # two. It must not hold the output of whatever started it.
  wineserver -p </dev/null >/dev/null 2>&1
  trap "wineserver -k" EXIT
  # Wine starts its desktop and services with the first program and they keep
  # that program'"'"'s output open: ctest would wait on the first test forever.
  wine cmd /c exit </dev/null >/dev/null 2>&1
  "$@"
' wine-session "$@"
