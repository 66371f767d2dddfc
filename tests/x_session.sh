# shellcheck shell=bash
# The display and keys of a test script that runs the built programs on an
# Xvfb of its own. The script sets, before it sources this file: label (its
# case, in every message), tmp (its scratch folder, removed at the end),
# program_err (the program's standard error) and logs (title and file pairs
# shown when the case fails).

xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  # A case may leave folders it made read-only.
  chmod -R u+w "$tmp" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# SDL's X11 dialog now and then fails to come up on a loaded machine, and the
# program then goes on as a viewer who could not answer would. Such a run says
# nothing of the case under test, so a failed one runs once more. A sourced
# file sees the script's own arguments.
script_args=("$@")
rerun_if_no_dialog() {
  [ -z "${RERUN_NO_DIALOG:-}" ] && grep -q "no dialog could be shown" "$program_err" 2>/dev/null || return 0
  echo "[$label] no dialog came up on the display: running once more" >&2
  trap - EXIT
  cleanup
  RERUN_NO_DIALOG=1 exec bash "$0" "${script_args[@]}"
}

fail() {
  echo "FAIL [$label]: $*" >&2
  local i
  for ((i = 0; i < ${#logs[@]}; i += 2)); do
    [ -f "${logs[i + 1]}" ] && sed "s/^/  ${logs[i]}: /" "${logs[i + 1]}" >&2
  done
  [ -n "${DISPLAY:-}" ] && rerun_if_no_dialog
  exit 1
}
note() { echo "[$label] $*"; }

start_display() {  # SIZE: WIDTHxHEIGHTxDEPTH
  exec 5>"$tmp/display"
  # No key repeat: a busy machine may hold a key longer than the repeat delay.
  Xvfb -displayfd 5 -screen 0 "$1" -nolisten tcp -ardelay 60000 >"$tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  [ -s "$tmp/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$tmp/display")"
}

alive() { kill -0 "$app_pid" 2>/dev/null; }

window_named() {
  xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\":" 'index($0, " " name " ") { print $1 }' | tail -n1
}

wait_for_window() {  # NAME SECONDS [NOT-ID]
  local id deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ]; do
    id=$(window_named "$1")
    # A window is named before it is set up; it is ready once it is shown.
    if [ -n "$id" ] && [ "$id" != "${3:-}" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
      sleep 0.3
      echo "$id"
      return 0
    fi
    alive || return 1
    sleep 0.1
  done
  return 1
}

gone() { ! xwininfo -id "$1" >/dev/null 2>&1; }

# Where a program that should have moved on stands: the main thread whole,
# the others' tops, and any child (SDL draws its boxes in one) as far as it got.
dump_stacks() {
  alive && command -v gdb >/dev/null || return 0
  local pid
  for pid in "$app_pid" $(pgrep -P "$app_pid"); do
    echo "process $pid:" >&2
    gdb -p "$pid" -batch -ex "thread apply 1 bt 40" -ex "thread apply all bt 6" 2>/dev/null |
      grep -E "^#|^Thread" | head -120 >&2
  done
}

# A key sent before a window listens is lost, so it is sent again until the
# window goes: boxes close on their key, and Escape and F1 end the window.
answer_box() {  # NAME KEY
  local box
  box=$(wait_for_window "$1" 120) || {
    xwininfo -root -tree 2>/dev/null | grep -v "has no name" | sed 's/^/  window: /' >&2
    dump_stacks
    fail "no box \"$1\""
  }
  for _ in 1 2 3 4 5; do
    xdotool key --window "$box" "$2" 2>/dev/null
    for _ in $(seq 20); do gone "$box" && { note "answered \"$1\" with $2"; return 0; }; sleep 0.1; done
  done
  fail "box \"$1\" did not take $2"
}

press() {  # WINDOW KEY: held for a fifth of a second, as a finger would
  local deadline
  for _ in 1 2 3; do
    xdotool windowfocus "$1" 2>/dev/null
    xdotool keydown "$2" 2>/dev/null
    sleep 0.2
    xdotool keyup "$2" 2>/dev/null
    deadline=$((SECONDS + 20))
    while [ $SECONDS -lt $deadline ]; do gone "$1" && return 0; sleep 0.1; done
  done
  fail "window $1 did not take $2"
}

expect_exit() {  # CODE SECONDS
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -lt $deadline ] && alive; do sleep 0.1; done
  if alive; then
    dump_stacks
    fail "still running after $2 s"
  fi
  wait "$app_pid"
  local code=$?
  app_pid=""
  [ "$code" -eq "$1" ] || fail "exit code $code, expected $1"
  note "ended with exit code $code"
}
