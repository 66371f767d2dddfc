#!/usr/bin/env bash
# The Windows pass: builds with scripts/windows.sh, then, in one Wine session
# (scripts/wine-session.sh), runs the tests built for Windows under Wine
# (ctest, Wine as the cross-compiling emulator) and the end-to-end cases of
# tests/wine_e2e.sh on the real programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
win_build=${WIN_BUILD_DIR:-$root/build-win}
"$root/scripts/windows.sh" --tests

"$root/scripts/wine-session.sh" bash -c '
  status=0
  (cd "$1" && ctest --output-on-failure -j"$(nproc)" --timeout 600) || status=1
  for case in $(bash "$2" --list); do
    bash "$2" "$case" "$1/dist" "$3" || status=1
  done
  exit $status
' windows-pass "$win_build" "$root/tests/wine_e2e.sh" "${BUILD_DIR:-$root/build}/bin/Tarnwick.dat"
