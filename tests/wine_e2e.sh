#!/usr/bin/env bash
# End-to-end cases of the Windows build: the real programs under Wine on the
# display the Windows pass runs on, driven by real key presses (the window
# focused, then XTEST). Usage: wine_e2e.sh --list | CASE DIST-DIR NATIVE-DAT
set -uo pipefail
if [ "${1:-}" = --list ]; then
  echo no-then-escape yes-refused toggle zip-whole-show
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

# Wine draws the frame itself: the named window holds the frame, its one child
# the client area that GL draws into.
expect_framed() {  # WINDOW
  local outer client
  outer=$(xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
  client=$(xwininfo -children -id "$1" | awk '/^ +0x/ { print $1; exit }')
  [ -n "$client" ] || fail "window $1 has no client window"
  client=$(xwininfo -id "$client" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
  [ "$client" = 800x600 ] || fail "client area of window $1 is $client, not 800x600"
  [ "$outer" != 800x600 ] || fail "window $1 has no frame"
  note "framed window $1 ($outer) with an 800 x 600 client area"
}

press_until_gone() {  # WINDOW KEY
  # Wine's desktop makes a window active on a click, as Windows does.
  xdotool mousemove --window "$1" 400 300 click 1
  key "$1" "$2"
  for _ in $(seq 200); do { gone "$1" || ! alive; } && return 0; sleep 0.1; done
  fail "window $1 did not take $2"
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
    window=$(wait_for_window Tarnwick 120) || fail "no window"
    expect_framed "$window"
    press_until_gone "$window" Escape
    expect_exit 0 60
    expect_only "$run" Tarnwick.exe Tarnwick.dat
    note "the unpacked files are gone"
    ;;
  yes-refused)
    start_show "$run"
    answer "Are you sure?" Return
    box=$(wait_for_window Error 120) || fail "no box after the mode switch"
    answer Error Return
    window=$(wait_for_window Tarnwick 120) || fail "no window after the refused mode switch"
    expect_framed "$window"
    press_until_gone "$window" Escape
    expect_exit 0 60
    ;;
  toggle)
    start_show "$run"
    answer "Are you sure?" Escape
    first=$(wait_for_window Tarnwick 120) || fail "no window"
    press_until_gone "$first" F1
    second=$(wait_for_window Tarnwick 120 "$first") || fail "no new window after F1"
    sleep 2
    alive || fail "the show ended after the toggle"
    gone "$second" && fail "the new window went away"
    note "F1 made window $second and the show went on"
    press_until_gone "$second" Escape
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
