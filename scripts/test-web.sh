#!/usr/bin/env bash
# The browser pass: builds with scripts/web.sh, then plays the page in
# Debian's Chromium, headless, through tests/web/run.sh (its npm packages come
# from tests/web/package-lock.json).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
web_build=${WEB_BUILD_DIR:-$root/build-web}
"$root/scripts/web.sh"
# The sync case places what the page played with a native program.
cmake --build "$build" --target web_heard_rows -j"$(nproc)"
TARNWICK_WEB_DIST=$web_build/dist TARNWICK_HEARD_ROWS=$build/bin/web_heard_rows "$root/tests/web/run.sh"
