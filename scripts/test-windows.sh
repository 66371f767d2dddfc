#!/usr/bin/env bash
# The Windows pass: builds with scripts/windows.sh, then, on one Xvfb with
# Mesa's software GL reached through Wine's OpenGL, runs the tests built for
# Windows under Wine (ctest, Wine as the cross-compiling emulator) and the
# end-to-end cases of tests/wine_e2e.sh on the real programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
win_build=${WIN_BUILD_DIR:-$root/build-win}
"$root/scripts/windows.sh" --tests

source "$root/scripts/wine-prefix.sh"
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1

# Key repeat as on every desktop; a case that cannot have it turns it off.
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" bash -c '
  set -uo pipefail
  # One server for every test: each start then costs half a second, not two.
  # It must not hold the output of whatever started it.
  wineserver -p </dev/null >/dev/null 2>&1
  trap "wineserver -k" EXIT
  # Wine starts its desktop and services with the first program and they keep
  # that program'"'"'s output open: ctest would wait on the first test forever.
  wine cmd /c exit </dev/null >/dev/null 2>&1
  status=0
  (cd "$1" && ctest --output-on-failure -j"$(nproc)" --timeout 600) || status=1
  for case in $(bash "$2" --list); do
    bash "$2" "$case" "$1/dist" "$3" || status=1
  done
  exit $status
' windows-pass "$win_build" "$root/tests/wine_e2e.sh" "${BUILD_DIR:-$root/build}/bin/Tarnwick.dat"
