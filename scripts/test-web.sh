#!/usr/bin/env bash
# The browser pass: builds with scripts/web.sh, then plays the page in
# Debian's Chromium, headless, through tests/web/run.sh (its npm packages come
# from tests/web/package-lock.json).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
web_build=${WEB_BUILD_DIR:-$root/build-web}
"$root/scripts/web.sh"
TARNWICK_WEB_DIST=$web_build/dist "$root/tests/web/run.sh"
