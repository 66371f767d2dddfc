# shellcheck shell=bash
# The display, windows and keys of a script, a test or a benchmark, that runs
# the built programs on an Xvfb of its own. The script sets, before it sources
# this file: label (its case, in every message), tmp (its scratch folder,
# removed at the end) and logs (title and file pairs shown when it fails).

xvfb_pid=""
app_pid=""
watchdog_pid=""
cleanup() {
  [ -n "$watchdog_pid" ] && kill "$watchdog_pid" 2>/dev/null
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  # A case may leave folders it made read-only.
  chmod -R u+w "$tmp" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL [$label]: $*" >&2
  local i
  for ((i = 0; i < ${#logs[@]}; i += 2)); do
    [ -f "${logs[i + 1]}" ] && sed "s/^/  ${logs[i]}: /" "${logs[i + 1]}" >&2
  done
  exit 1
}
note() { echo "[$label] $*"; }

# Keys repeat while held, after the server's own delay, as on every desktop.
start_display() {  # SIZE: WIDTHxHEIGHTxDEPTH
  exec 5>"$tmp/display"
  Xvfb -displayfd 5 -screen 0 "$1" -nolisten tcp -noreset >"$tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  [ -s "$tmp/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$tmp/display")"
}

# A desktop's window manager, Debian's openbox, logging to $tmp/openbox.log;
# a fullscreen window covers the display only under one. It goes with the
# display.
start_window_manager() {
  openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
  local deadline=$((SECONDS + 30))
  until grep -q "window id" <<<"$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)"; do
    [ $SECONDS -lt $deadline ] || fail "openbox did not start"
    sleep 0.1
  done
}

alive() { kill -0 "$app_pid" 2>/dev/null; }

window_named() {
  xwininfo -root -tree 2>/dev/null | awk -v name="\"$1\":" 'index($0, " " name " ") { print $1 }' | tail -n1
}

viewable() { grep -q IsViewable <<<"$(xwininfo -id "$1" 2>/dev/null)"; }

# The newest window named NAME for which CHECK... WINDOW holds, while the
# program lives; prints the window.
wait_for_window_that() {  # NAME SECONDS CHECK...
  local id name=$1 deadline=$((SECONDS + $2))
  shift 2
  while [ $SECONDS -lt $deadline ]; do
    id=$(window_named "$name")
    if [ -n "$id" ] && "$@" "$id"; then
      echo "$id"
      return 0
    fi
    alive || return 1
    sleep 0.1
  done
  return 1
}

# A window is named before it is set up; it is ready once it is shown.
shown_and_not() { [ "$2" != "$1" ] && viewable "$2"; }  # NOT-ID WINDOW

wait_for_window() {  # NAME SECONDS [NOT-ID]
  wait_for_window_that "$1" "$2" shown_and_not "${3:-}"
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

descendants() {  # PID
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    descendants "$child"
  done
}

# Every wait here has its own limit, but a call into a display that stops
# answering has none. A case still running after SECONDS (less than the limit
# its runner sets) says what each of its processes is doing, and ends them.
start_watchdog() {  # SECONDS
  local script=$$
  (
    # Its timer holds no output of the case open, and goes with it.
    sleep "$1" </dev/null >/dev/null 2>&1 &
    timer=$!
    trap 'kill "$timer"; exit 0' TERM
    wait "$timer"
    echo "FAIL [$label]: still running after $1 s; its processes:" >&2
    pstree -p -a "$script" | sed 's/^/  /' >&2
    # The case's own display, if it started one after this began.
    [ -s "$tmp/display" ] && export DISPLAY=":$(head -n1 "$tmp/display")"
    if timeout 5 xwininfo -root >/dev/null 2>&1; then
      echo "  the display answers" >&2
    else
      echo "  the display does not answer within 5 s" >&2
    fi
    local pid others=()
    for pid in $(descendants "$script"); do
      [ "$pid" = "$BASHPID" ] && continue
      others+=("$pid")
      case "$(ps -o comm= "$pid" 2>/dev/null)" in bash | sleep | "") continue ;; esac
      echo "  process $pid: $(ps -o args= "$pid")" >&2
      gdb -p "$pid" -batch -ex "thread apply all bt 12" 2>/dev/null | grep -E "^#|^Thread" | head -80 | sed 's/^/    /' >&2
    done
    kill -KILL "${others[@]}" 2>/dev/null
    kill -TERM "$script"
  ) &
  watchdog_pid=$!
}

show_windows() {
  xwininfo -root -tree 2>/dev/null | grep -v "has no name" | sed 's/^/  window: /' >&2
}

# Each box is drawn by a short-lived child of the program, and the next box's
# window may get the very id the last one freed: a box is known by its name and
# by its process, a child not seen before, and it is answered once that
# process has ended.
box_processes=" "
new_child() {
  local pid
  for pid in $(pgrep -P "$app_pid"); do
    [[ "$box_processes" == *" $pid "* ]] || { echo "$pid"; return 0; }
  done
  return 1
}

# With "hold", the key is left down.
answer_box() {  # NAME KEY [hold]
  local box="" pid="" deadline=$((SECONDS + 120)) action=key
  [ "${3:-}" = hold ] && action=keydown
  while [ $SECONDS -lt $deadline ] && alive; do
    pid=$(new_child) && box=$(window_named "$1") && [ -n "$box" ] &&
      viewable "$box" && break
    box=""
    sleep 0.1
  done
  [ -n "$box" ] || { show_windows; dump_stacks; fail "no box \"$1\""; }
  box_processes+="$pid "
  # A real key press: the box takes the focus, then the key comes from the
  # keyboard (XTEST), not as an event sent to the window.
  xdotool windowfocus --sync "$box" "$action" "$2" || fail "could not press $2 on box \"$1\""
  deadline=$((SECONDS + 30))
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { show_windows; dump_stacks; fail "box \"$1\" did not take $2"; }
  note "answered \"$1\" with $2"
}

# A finger on the key until the window goes: a frame must see the key down,
# however long the frames take.
press() {  # WINDOW KEY
  local deadline=$((SECONDS + 60))
  xdotool windowfocus --sync "$1" keydown "$2" || fail "could not press $2 on window $1"
  while ! gone "$1" && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  xdotool keyup "$2"
  gone "$1" || { dump_stacks; fail "window $1 did not take $2"; }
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
