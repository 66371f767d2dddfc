#!/usr/bin/env bash
# The browser pass: builds with scripts/web.sh, then plays the page in
# Debian's Chromium, headless, through tests/web/run.sh (its npm packages come
# from tests/web/package-lock.json). The frames case also needs its own
# program in the browser build and the native capture program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
web_build=${WEB_BUILD_DIR:-$root/build-web}
"$root/scripts/web.sh"

source "$root/scripts/web-env.sh"
# Built already by web.sh: this gives its prefix.
prefix=$("$root/scripts/web-deps.sh")
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
cmake --build "$build" --target tarnwick-capture -j2
cmake -DTARNWICK_WEB_TESTS=ON "$web_build" >/dev/null
cmake --build "$web_build" --target tarnwick_web_frames -j2

TARNWICK_WEB_DIST=$web_build/dist TARNWICK_CAPTURE=$build/bin/tarnwick-capture "$root/tests/web/run.sh"
