#!/usr/bin/env bash
# End-to-end cases of the Windows build: the real programs under Wine on the
# display the Windows pass runs on, driven by real key presses (the window
# focused, then XTEST). Usage: wine_e2e.sh --list | CASE DIST-DIR NATIVE-DAT
set -uo pipefail
if [ "${1:-}" = --list ]; then
  echo no-then-escape yes-fullscreen toggle zip-whole-show
  exit 0
fi
case_name=$1
dist=$2
native_dat=$3

tmp=$(mktemp -d)
label=wine.$case_name
program_err=$tmp/err
logs=(stderr "$program_err")
source "$(dirname "$0")/x_session.sh"
start_watchdog 600  # the whole show takes five and a half minutes; nothing else ends a case

start_show() {  # FOLDER: runs FOLDER/Tarnwick.exe with FOLDER as its current folder
  (cd "$1" && exec wine ./Tarnwick.exe >"$tmp/out" 2>"$program_err") &
  app_pid=$!
}

key() {  # WINDOW KEY
  xdotool windowfocus --sync "$1" 2>/dev/null || fail "could not focus window $1"
  xdotool key "$2"
}

answer() {  # BOX KEY
  local box
  box=$(wait_for_window "$1" 120) || fail "no box \"$1\""
  key "$box" "$2"
  for _ in $(seq 100); do gone "$box" && { note "answered \"$1\" with $2"; return 0; }; sleep 0.1; done
  fail "box \"$1\" did not take $2"
}

size_of() {  # WINDOW: WIDTHxHEIGHT
  xwininfo -id "$1" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# How the show's window stands: "framed" (Wine draws the frame itself: the
# named window holds the frame, its one child the client area that GL draws
# into), "fullscreen" (Wine's desktop switched to 800 x 600 and the window
# covers it, no frame), or "other".
window_state() {  # WINDOW
  local outer client desktop
  outer=$(size_of "$1")
  client=$(xwininfo -children -id "$1" 2>/dev/null | awk '/^ +0x/ { print $1; exit }')
  [ -n "$client" ] && client=$(size_of "$client")
  desktop=$(size_of "$(window_named "Default - Wine desktop")")
  if [ "$client" != 800x600 ]; then
    echo other
  elif [ "$outer" != 800x600 ]; then
    echo framed
  elif [ "$desktop" = 800x600 ] && xwininfo -id "$1" | grep -q 'Absolute upper-left X: *0$'; then
    echo fullscreen
  else
    echo other
  fi
}

# A window of the show in STATE; the same X window may be used again for a
# new one, so the state, not the id, tells a re-created window.
in_state() { [ "$(window_state "$2")" = "$1" ]; }  # STATE WINDOW

wait_for_state() {  # STATE SECONDS: prints the window
  wait_for_window_that Tarnwick "$2" in_state "$1"
}

expect_framed() {  # WINDOW
  [ "$(window_state "$1")" = framed ] || fail "window $1 is not framed with an 800 x 600 client area"
  note "framed window $1 ($(size_of "$1")) with an 800 x 600 client area"
}

# The show reads keys as held or not once a frame, and reads none while it
# loads: a key is held, as a finger would, until the show has done what it
# asks. The display has no key repeat, so a held key is pressed once.
hold_until() {  # WINDOW KEY SECONDS CHECK...
  local window=$1 pressed=$2 deadline=$((SECONDS + $3))
  shift 3
  # Wine's desktop makes a window active on a click, as Windows does.
  xdotool mousemove --window "$window" 400 300 click 1
  xdotool windowfocus --sync "$window" 2>/dev/null || fail "could not focus window $window"
  xdotool keydown "$pressed"
  while [ $SECONDS -lt $deadline ] && ! "$@"; do sleep 0.1; done
  xdotool keyup "$pressed"
  "$@" || fail "window $window did not take $pressed"
}

ended_or_gone() { gone "$1" || ! alive; }

shows_state() {  # STATE
  local id
  id=$(window_named Tarnwick)
  [ -n "$id" ] && [ "$(window_state "$id")" = "$1" ]
}

press_until_gone() {  # WINDOW KEY
  hold_until "$1" "$2" 60 ended_or_gone "$1"
}

# What the data program leaves is what the native one leaves, byte for byte.
expect_unpacked() {  # FOLDER
  mkdir -p "$tmp/native"
  (cd "$tmp/native" && "$native_dat" -o) || fail "the native data program failed"
  diff -r "$tmp/native" "$1" >"$tmp/diff" 2>&1 || fail "unpacked files differ from the native ones: $(head -5 "$tmp/diff")"
}

expect_only() {  # FOLDER NAME...: exactly these files, nothing else
  local folder=$1
  shift
  local found expected
  found=$(cd "$folder" && find . -mindepth 1 | sort | tr '\n' ' ')
  expected=$(printf './%s\n' "$@" | sort | tr '\n' ' ')
  [ "$found" = "$expected" ] || fail "$folder holds '$found', expected '$expected'"
}

run=$tmp/run
mkdir -p "$run"
cp "$dist/Tarnwick.exe" "$dist/Tarnwick.dat" "$run/"

case "$case_name" in
  no-then-escape)
    start_show "$run"
    wait_for_window "Are you sure?" 120 >/dev/null || fail "no start-up question"
    mkdir "$tmp/unpacked"
    (cd "$run" && tar -c --exclude=Tarnwick.exe --exclude=Tarnwick.dat .) | tar -x -C "$tmp/unpacked"
    expect_unpacked "$tmp/unpacked"
    note "the data program had unpacked everything before the question"
    answer "Are you sure?" Escape
    window=$(wait_for_state framed 120) || fail "no framed window"
    expect_framed "$window"
    press_until_gone "$window" Escape
    expect_exit 0 60
    expect_only "$run" Tarnwick.exe Tarnwick.dat
    note "the unpacked files are gone"
    ;;
  yes-fullscreen)
    # Wine's desktop takes the 800 x 600 mode, so the refused switch and its
    # box cannot be had here: the show runs fullscreen instead.
    start_show "$run"
    answer "Are you sure?" Return
    window=$(wait_for_state fullscreen 120) || fail "no fullscreen window after Yes"
    note "fullscreen window $window on an 800 x 600 desktop"
    sleep 1
    alive || fail "the show ended by itself"
    press_until_gone "$window" Escape
    expect_exit 0 60
    expect_only "$run" Tarnwick.exe Tarnwick.dat
    note "Escape ended it; the unpacked files are gone"
    ;;
  toggle)
    start_show "$run"
    answer "Are you sure?" Escape
    window=$(wait_for_state framed 120) || fail "no framed window"
    hold_until "$window" F1 120 shows_state fullscreen
    window=$(wait_for_state fullscreen 10) || fail "the fullscreen window went away"
    note "F1 made a fullscreen window"
    hold_until "$window" F1 120 shows_state framed
    window=$(wait_for_state framed 10) || fail "the framed window went away"
    expect_framed "$window"
    note "F1 again made a framed window and the show went on"
    press_until_gone "$window" Escape
    expect_exit 0 60
    expect_only "$run" Tarnwick.exe Tarnwick.dat
    ;;
  zip-whole-show)
    unzipped=$tmp/unzipped
    unzip -q "$dist/Tarnwick-win64.zip" -d "$unzipped" || fail "the zip does not unpack"
    expect_only "$unzipped" Tarnwick.dat Tarnwick.exe Tarnwick.txt
    note "the zip holds the two programs and the text"
    start_show "$unzipped"
    answer "Are you sure?" Escape
    wait_for_window Tarnwick 120 >/dev/null || fail "no window"
    # The show plays from order 34 to its end at order 89 in real time.
    expect_exit 0 480
    expect_only "$unzipped" Tarnwick.dat Tarnwick.exe Tarnwick.txt
    note "the whole show ran from the unpacked folder and left it as found"
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "PASS [$label]"
