#!/usr/bin/env bash
# Builds, one after another, what the test command's later passes need from
# the cores alone: STEP... of windows (the Windows libraries), web (the
# browser's), linux (the Linux release's and its minimal Debian root) and
# asan (the sanitizer tree, ASAN_BUILD_DIR). scripts/test.sh runs it beside
# its suites, in a session of its own, at the lowest priority: it takes the
# time they leave the cores and little of what they ask for. Each step's
# output goes to LOG-DIR/STEP.log; "STEP STATUS ENDED-AT SECONDS" on standard
# output says it has ended, when (seconds since the start) and after how
# long. The caches' own locks keep any other build of them waiting.
#   scripts/test-builds.sh LOG-DIR STEP...
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
logs=$1
shift
# The kernel shares the cores between sessions first: nice alone would hold
# against this session's own processes only.
echo 19 2>/dev/null >/proc/self/autogroup
renice -n 19 -p $$ >/dev/null

build() {  # STEP
  case $1 in
    windows) "$root/scripts/windows-deps.sh" ;;
    web) "$root/scripts/web-deps.sh" ;;
    linux) "$root/scripts/linux-deps.sh" && "$root/scripts/linux-root.sh" ;;
    asan) "$root/scripts/build.sh" "${ASAN_BUILD_DIR:-$root/build-asan}" -DTARNWICK_SANITIZE=ON ;;
    *) echo "test-builds: no step called $1" >&2; return 2 ;;
  esac
}

for step in "$@"; do
  start=$SECONDS
  build "$step" >"$logs/$step.log" 2>&1
  echo "$step $? $SECONDS $((SECONDS - start))"
done
