#!/usr/bin/env bash
# Runs every test of the build in build/ on a virtual display with Mesa's
# software GL and a PulseAudio server of its own, which the audio tests and
# the end-to-end runs play into (SDL's dummy driver where it cannot start;
# the tests that need the server then report themselves skipped). Then,
# unless TARNWICK_ASAN=0, it builds a second tree, build-asan/, with
# AddressSanitizer, leak checking and UndefinedBehaviorSanitizer, and runs the
# whole suite there too. Between the two, unless TARNWICK_WINDOWS=0, the
# Windows pass: the cross-built programs and tests under Wine; then, unless
# TARNWICK_WEB=0, the browser pass: the page in headless Chromium; with both,
# unless TARNWICK_RELEASE=0, the release pass: the three archives built and
# tested as viewers meet them. What those passes build from the cores alone
# (the library caches, the minimal Debian root, the sanitizer tree) is built
# beside the suites by scripts/test-builds.sh, in the time they leave idle;
# each pass waits for its part.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
asan_build=${ASAN_BUILD_DIR:-$root/build-asan}
export LIBGL_ALWAYS_SOFTWARE=1
# A desktop session has its runtime folder; without one, SDL's probe for other
# display servers warns on standard error, which the fault rows read.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
fi

windows=${TARNWICK_WINDOWS:-1} web=${TARNWICK_WEB:-1} release=${TARNWICK_RELEASE:-1} asan=${TARNWICK_ASAN:-1}
# The release holds both of those builds: it is tested only beside them.
[ "$windows" != 0 ] && [ "$web" != 0 ] || release=0
steps=()
[ "$windows" = 0 ] || steps+=(windows)
[ "$web" = 0 ] || steps+=(web)
[ "$release" = 0 ] || steps+=(linux)
[ "$asan" = 0 ] || steps+=(asan)
build_logs=$build/test-builds
mkdir -p "$build_logs"
# A session of its own, so that all of it ends with the run.
exec {builds}< <(ASAN_BUILD_DIR=$asan_build exec setsid "$root/scripts/test-builds.sh" "$build_logs" "${steps[@]}")
builds_pid=$!
builds_left=${#steps[@]}
stop_builds() {
  [ "$builds_left" = 0 ] || kill -- -"$builds_pid" 2>/dev/null || true
}

# The builds' priority, NICE for all of them (lowered only where allowed).
# They may all have ended already, with what they said still to be read.
builds_nice() {  # NICE
  [ "$builds_left" = 0 ] && return 0
  { echo "$1" >"/proc/$builds_pid/autogroup"; } 2>/dev/null || true
  renice -n "$1" -g "$builds_pid" >/dev/null 2>&1 || true
}

# Waits for STEP of the builds beside, shows what they said, and ends the run
# at one that failed: the pass would only build it again. While the run waits
# they are all it does: they go at its own priority, not beside other work.
ready() {  # STEP
  local step status at took start=$SECONDS
  builds_nice 0
  while read -r -u "$builds" step status at took; do
    builds_left=$((builds_left - 1))
    cat "$build_logs/$step.log" >&2
    echo "test: the $step build beside took $took s, to $at s into the run" >&2
    [ "$status" = 0 ] || { echo "test: the $step build failed (status $status)" >&2; exit 1; }
    if [ "$step" = "$1" ]; then
      builds_nice 19
      echo "test: waited $((SECONDS - start)) s for the $1 build" >&2
      return 0
    fi
  done
  builds_left=0
  echo "test: the builds beside the suites ended before the $1 build" >&2
  exit 1
}

source "$root/scripts/sound_server.sh"
trap 'stop_builds; sound_server_stop' EXIT
if ! sound_server_start tarnwick_test; then
  echo "test: no sound server: the audio plays on SDL's dummy driver" >&2
  export SDL_AUDIODRIVER=dummy
fi

# An X server resets when its last client leaves, and refuses those that come
# meanwhile; with tests starting and ending in parallel, one would find no
# display now and then. So every Xvfb of ours runs with -noreset.
run_suite() {  # BUILD-DIR
  (cd "$1" && xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest --output-on-failure -j"$(nproc)" --timeout 600)
}

# Runs a pass and says how long it took: the figures the test command's time
# is kept by.
pass() {  # NAME COMMAND...
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "test: $name in $((SECONDS - start)) s" >&2
}

pass "the native suite" run_suite "$build"
if [ "$windows" != 0 ]; then
  ready windows
  pass "the Windows pass" "$root/scripts/test-windows.sh"
fi
if [ "$web" != 0 ]; then
  ready web
  pass "the browser pass" "$root/scripts/test-web.sh"
fi
if [ "$release" != 0 ]; then
  ready linux
  pass "the release pass" "$root/scripts/test-release.sh"
fi
[ "$asan" = 0 ] && exit 0

ready asan
pass "the sanitizer build" "$root/scripts/build.sh" "$asan_build" -DTARNWICK_SANITIZE=ON
# Any report fails its test. The GL driver's compiler frees with free() what
# it allocated with new, so that one check is off; the suppressions name leaks
# inside system libraries. GCC 12's runtime takes a dynamic TLS block that
# happens to start 16 bytes into a page for one with the header glibc dropped
# in 2.25, reads a range out of the bytes before it, and the leak check dies
# scanning that range at exit; so it does not follow __tls_get_addr.
# A report ends the program with an exit code of its own (99 for ASan and its
# leak check, 98 for UBSan), never the 1 that rows expect of a failure.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:exitcode=99:alloc_dealloc_mismatch=0:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=98
# The sanitizers split their options at spaces: a path is quoted.
export LSAN_OPTIONS="suppressions='$root/scripts/lsan.supp':print_suppressions=0"
pass "the sanitizer suite" run_suite "$asan_build"
