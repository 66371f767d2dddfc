#!/usr/bin/env bash
# The browser pass: builds with scripts/web.sh, then plays the page in
# Debian's Chromium, Firefox and WebKit through tests/web/run.sh (its npm
# packages come from tests/web/package-lock.json). The frames case also needs
# its own program in the browser build and the native capture program, the
# screens case the show's program with its clock held and the capture; the
# sync case native programs that place the rows.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
web_build=${WEB_BUILD_DIR:-$root/build-web}
"$root/scripts/web.sh"
source "$root/scripts/web-env.sh"
# Built already by web.sh: this gives its prefix.
prefix=$("$root/scripts/web-deps.sh")
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# The sync case places what the page played with a native program: from a
# tap in the page, or from the sound server's monitor.
cmake --build "$build" --target tarnwick-capture web_heard_rows web_sync_heard -j"$(nproc)"
cmake -DTARNWICK_WEB_TESTS=ON "$web_build" >/dev/null
cmake --build "$web_build" --target tarnwick_web_frames tarnwick_web_still -j"$(nproc)"

TARNWICK_WEB_DIST=$web_build/dist TARNWICK_CAPTURE=$build/bin/tarnwick-capture \
  TARNWICK_HEARD_ROWS=$build/bin/web_heard_rows TARNWICK_SYNC_HEARD=$build/bin/web_sync_heard \
  "$root/tests/web/run.sh"
