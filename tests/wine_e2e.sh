#!/usr/bin/env bash
# End-to-end cases of the Windows build: the real programs under Wine on the
# display the Windows pass runs on, driven by real key presses (the window
# focused, then XTEST). Usage: wine_e2e.sh --list | CASE DIST-DIR NATIVE-DAT
# The display repeats a held key, as every desktop does.
set -uo pipefail
if [ "${1:-}" = --list ]; then
  echo no-then-escape yes-fullscreen toggle zip-whole-show folder-latin folder-cjk folder-long \
    read-only-folder file-held-open data-program-missing data-program-not-runnable held-escape held-f1 \
    focus-held-escape focus-held-f1
  exit 0
fi
case_name=$1
dist=$2
native_dat=$3
# The Windows build's other programs, beside the one the zip is made from.
win_bin=$dist/../bin
frames_bin=$(dirname "$native_dat")/e2e_frames

tmp=$(mktemp -d)
label=wine.$case_name
program_err=$tmp/err
logs=(stderr "$program_err")
source "$(dirname "$0")/../harness/x_session.sh" || exit 1
start_watchdog 600  # the whole show takes five and a half minutes; nothing else ends a case

start_show() {  # FOLDER: runs FOLDER/Tarnwick.exe with FOLDER as its current folder
  (cd "$1" && exec wine ./Tarnwick.exe >"$tmp/out" 2>"$program_err") &
  app_pid=$!
}

# A case starts from the display's own setting; one that turns it off says why.
xkbset repeatkeys || fail "could not turn key repeat on"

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
# into), "fullscreen" (the window covers Wine's desktop, 1920 x 1080, left as
# it is, with no frame), or "other".
window_state() {  # WINDOW
  local outer client desktop
  outer=$(size_of "$1")
  client=$(xwininfo -children -id "$1" 2>/dev/null | awk '/^ +0x/ { print $1; exit }')
  [ -n "$client" ] && client=$(size_of "$client")
  desktop=$(size_of "$(window_named "Default - Wine desktop")")
  if [ "$client" = 800x600 ] && [ "$outer" != 800x600 ]; then
    echo framed
  elif [ "$desktop" = 1920x1080 ] && [ "$outer" = "$desktop" ] && [ "${client:-$outer}" = "$desktop" ] &&
    xwininfo -id "$1" | grep -q 'Absolute upper-left X: *0$'; then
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
# asks.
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

# True once the show has drawn COUNT more frames with CHECK... holding at each
# look; false when it ends, the check fails or SECONDS pass first.
# Frames of a framed window are its 800 x 600 client area; a fullscreen one
# draws the whole desktop.
frame_size=800x600
draws_frames_while() {  # COUNT SECONDS CHECK...
  local count=$1 seconds=$2 watcher
  shift 2
  "$frames_bin" "$count" "$seconds" "$frame_size" 2>/dev/null &
  watcher=$!
  while kill -0 "$watcher" 2>/dev/null; do
    if ! alive || ! "$@"; then
      kill "$watcher" 2>/dev/null
      wait "$watcher"
      return 1
    fi
    sleep 0.1
  done
  wait "$watcher" && "$@"
}

ended_or_gone() { gone "$1" || ! alive; }

# The 240 columns either side of the 1440 x 1080 picture are black, the
# picture is not, in one frame of the desktop: three grabs could each take
# another frame. Just after the switch to fullscreen the show may still be
# drawing the view of its old size, so it is looked at until a frame shows
# the bands, for 30 s at most.
expect_bands() {  # WINDOW
  local x y part deadline=$((SECONDS + 30)) wrong
  x=$(xwininfo -id "$1" | awk '/Absolute upper-left X:/ { print $4 }')
  y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y:/ { print $4 }')
  black() { cmp -s -n "$(stat -c %s "$1")" "$1" /dev/zero; }
  while :; do
    ffmpeg -v error -y -f x11grab -draw_mouse 0 -video_size 1920x1080 -i "$DISPLAY+$x,$y" \
      -frames:v 1 -f rawvideo -pix_fmt rgb24 "$tmp/desktop.rgb" || fail "could not read the desktop"
    for part in "0 240 left" "1680 240 right" "240 1440 picture"; do
      set -- $part
      ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -video_size 1920x1080 -i "$tmp/desktop.rgb" \
        -vf "crop=$2:1080:$1:0" -f rawvideo -pix_fmt rgb24 "$tmp/$3.rgb" || fail "could not cut the $3 part"
    done
    wrong=""
    black "$tmp/left.rgb" && black "$tmp/right.rgb" || wrong="the bands are not black"
    black "$tmp/picture.rgb" && wrong="the picture is black"
    [ -z "$wrong" ] && break
    alive && [ $SECONDS -lt $deadline ] || fail "$wrong"
    sleep 0.1
  done
  note "black bands either side of the 1440 x 1080 picture"
}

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

expect_only() {  # FOLDER NAME...: exactly these files and folders, nothing else
  local folder=$1
  shift
  local found expected
  found=$(cd "$folder" && find . -mindepth 1 | sort | tr '\n' ' ')
  expected=$(printf './%s\n' "$@" | sort | tr '\n' ' ')
  [ "$found" = "$expected" ] || fail "$folder holds '$found', expected '$expected'"
}

# The data program ran before the question: FOLDER holds what it unpacks.
expect_unpacked_beside() {  # FOLDER
  mkdir "$tmp/unpacked"
  (cd "$1" && tar -c --exclude=Tarnwick.exe --exclude=Tarnwick.dat --exclude=Tarnwick.txt .) | tar -x -C "$tmp/unpacked"
  expect_unpacked "$tmp/unpacked"
  note "the data program had unpacked everything before the question"
}

unzip_into() {  # FOLDER
  mkdir -p "$1"
  unzip -q "$dist/Tarnwick-win64.zip" -d "$1" || fail "the zip does not unpack into $1"
}

# The viewer answers No and ends the framed show with Escape: exit 0, and the
# folder holds what it held before the start.
runs_framed_then_escape() {  # FOLDER NAME...
  local window
  answer "Are you sure?" Escape
  window=$(wait_for_state framed 120) || fail "no framed window"
  press_until_gone "$window" Escape
  expect_exit 0 60
  expect_only "$@"
  note "the show ran and left the folder as found"
}

# A loader that cannot open its file ends the show: a box "Error" says so,
# exit 1, and nothing was unpacked, so the folder is as found.
ends_at_a_missing_file() {  # FOLDER NAME...
  answer "Are you sure?" Escape
  answer "Error" Return
  expect_exit 1 120
  [ -s "$tmp/out" ] && fail "something on standard output"
  expect_only "$@"
  note "the folder is as found"
}

# A Windows program holding FILE open as a picture viewer does, until release.
hold_file() {  # FILE
  mkfifo "$tmp/hold"
  (exec wine "$win_bin/hold_file.exe" "$(winepath -w "$1")" <"$tmp/hold" >"$tmp/held" 2>&1) &
  holder_pid=$!
  exec 7>"$tmp/hold"
  until grep -q held "$tmp/held" 2>/dev/null; do
    kill -0 "$holder_pid" 2>/dev/null || fail "could not hold $1 open: $(cat "$tmp/held")"
    sleep 0.1
  done
}

release_file() {
  exec 7>&-
  wait "$holder_pid" || fail "the program holding the file failed"
}

run=$tmp/run
mkdir -p "$run"
cp "$dist/Tarnwick.exe" "$dist/Tarnwick.dat" "$run/"
zipped=(Tarnwick.dat Tarnwick.exe Tarnwick.txt)

case "$case_name" in
  no-then-escape)
    start_show "$run"
    wait_for_window "Are you sure?" 120 >/dev/null || fail "no start-up question"
    expect_unpacked_beside "$run"
    answer "Are you sure?" Escape
    window=$(wait_for_state framed 120) || fail "no framed window"
    expect_framed "$window"
    press_until_gone "$window" Escape
    expect_exit 0 60
    expect_only "$run" Tarnwick.exe Tarnwick.dat
    note "the unpacked files are gone"
    ;;
  yes-fullscreen)
    # Fullscreen covers Wine's 1920 x 1080 desktop as it is, with no box, the
    # picture 1440 x 1080 between black bands.
    start_show "$run"
    answer "Are you sure?" Return
    window=$(wait_for_state fullscreen 120) || fail "no fullscreen window after Yes"
    [ -z "$(window_named Error)" ] || fail "a box came up"
    note "fullscreen window $window on a 1920 x 1080 desktop, no box"
    frame_size=1920x1080
    draws_frames_while 30 120 true || fail "the show ended by itself or drew nothing"
    expect_bands "$window"
    press_until_gone "$window" Escape
    expect_exit 0 60
    expect_only "$run" Tarnwick.exe Tarnwick.dat
    note "Escape ended it; the unpacked files are gone"
    ;;
  toggle)
    # F1 is held until the show has toggled, longer than the repeat delay on
    # a busy machine: each repeat would reach the next window as a fresh F1.
    xkbset -repeatkeys || fail "could not turn key repeat off"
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
  folder-latin | folder-cjk)
    # Letters outside the ANSI code page a Western Windows runs with, too.
    name="Zoë Ünal Erdős"
    [ "$case_name" = folder-cjk ] && name="東京の ユーザー"
    folder="$tmp/$name/Tarnwick"
    unzip_into "$folder"
    start_show "$folder"
    wait_for_window "Are you sure?" 120 >/dev/null || fail "no start-up question"
    expect_unpacked_beside "$folder"
    runs_framed_then_escape "$folder" "${zipped[@]}"
    ;;
  folder-long)
    folder=$tmp
    while [ ${#folder} -lt 280 ]; do folder+=/$(printf 'd%.0s' $(seq 40)); done
    unzip_into "$folder"
    windows=$WINEPREFIX/drive_c/windows
    before=$(ls -A "$windows")
    # Wine starts a program whose folder is past MAX_PATH in the Windows
    # folder, and its CreateProcess refuses a program path past MAX_PATH, as
    # Windows' does: the show cannot start its data program.
    start_show "$folder"
    wait_for_window "Are you sure?" 120 >/dev/null || fail "no start-up question"
    grep -q "starting in the Windows directory" "$program_err" || fail "Wine did not start the show in C:\\windows"
    ends_at_a_missing_file "$folder" "${zipped[@]}"
    [ "$(ls -A "$windows")" = "$before" ] || fail "the Windows folder is not as found"
    ;;
  read-only-folder)
    unzip_into "$run/zip"
    chmod 555 "$run/zip"
    # The superuser writes anywhere a mode allows nothing.
    if [ "$(id -u)" = 0 ]; then
      chattr +i "$run/zip" || fail "could not make the folder read-only"
      trap 'chattr -i "$run/zip"; cleanup' EXIT
    fi
    start_show "$run/zip"
    wait_for_window "Are you sure?" 120 >/dev/null || fail "no start-up question"
    # The data program runs with no console of its own, so what it says goes
    # nowhere a viewer looks: the show's box is the message.
    ends_at_a_missing_file "$run/zip" "${zipped[@]}"
    ;;
  file-held-open)
    # A picture left from an earlier run, open in a viewer that lets others
    # read it but neither replace nor delete it. The data program stops at it,
    # naming it, so the files after it are missing: the show ends as at any
    # missing file, the held picture as it was.
    held=textures/tex12.bmp
    unzip_into "$run/zip"
    mkdir "$tmp/native"
    (cd "$tmp/native" && "$native_dat" -o) || fail "the native data program failed"
    mkdir "$run/zip/textures"
    cp "$tmp/native/$held" "$run/zip/$held"
    hold_file "$run/zip/$held"
    start_show "$run/zip"
    wait_for_window "Are you sure?" 120 >/dev/null || fail "no start-up question"
    ends_at_a_missing_file "$run/zip" "${zipped[@]}" textures "$held"
    cmp -s "$tmp/native/$held" "$run/zip/$held" || fail "the held file changed"
    # The show starts it with no console, so its message goes nowhere; run
    # from a console, as a viewer would to see why, it names the file.
    (cd "$run/zip" && wine ./Tarnwick.dat -o >"$tmp/dat.out" 2>"$tmp/dat.err")
    code=$?
    [ $code = 1 ] || fail "the data program ended with $code, expected 1: $(cat "$tmp/dat.err")"
    grep -q "^Tarnwick.dat: cannot write $held: " "$tmp/dat.err" ||
      fail "the data program did not say it could not write $held: $(cat "$tmp/dat.err")"
    note "the data program stops at $held: $(tr -d '\r' <"$tmp/dat.err")"
    release_file
    ;;
  data-program-missing | data-program-not-runnable)
    unzip_into "$run/zip"
    rm "$run/zip/Tarnwick.dat"
    [ "$case_name" = data-program-not-runnable ] && cp "$run/zip/Tarnwick.txt" "$run/zip/Tarnwick.dat"
    found=$(cd "$run/zip" && ls -A)
    start_show "$run/zip"
    wait_for_window "Are you sure?" 120 >/dev/null || fail "no start-up question"
    # shellcheck disable=SC2086
    ends_at_a_missing_file "$run/zip" $found
    ;;
  held-escape)
    # Escape answers the question and stays down, repeating, while the show's
    # window is made: it reads as held from before, not as a fresh Escape.
    unzip_into "$run/zip"
    start_show "$run/zip"
    box=$(wait_for_window "Are you sure?" 120) || fail "no start-up question"
    xdotool windowfocus --sync "$box" 2>/dev/null || fail "could not focus the question"
    xdotool keydown Escape
    window=$(wait_for_state framed 120) || { xdotool keyup Escape; fail "the show ended under the held Escape"; }
    # The finger stays while the show draws: its frames read the repeats.
    draws_frames_while 30 120 true || { xdotool keyup Escape; fail "the Escape that answered the question ended the show"; }
    xdotool keyup Escape
    note "Escape held over the question did not end the show"
    press_until_gone "$window" Escape
    expect_exit 0 60
    expect_only "$run/zip" "${zipped[@]}"
    ;;
  held-f1)
    # F1 stays down past the toggle, repeating, while the new window is made:
    # one toggle, however long it is held.
    unzip_into "$run/zip"
    start_show "$run/zip"
    answer "Are you sure?" Escape
    window=$(wait_for_state framed 120) || fail "no framed window"
    xdotool mousemove --window "$window" 400 300 click 1
    xdotool windowfocus --sync "$window" 2>/dev/null || fail "could not focus window $window"
    xdotool keydown F1
    window=$(wait_for_state fullscreen 120) || { xdotool keyup F1; fail "no fullscreen window after F1"; }
    # The finger stays while the new window draws: its frames read the repeats.
    frame_size=1920x1080
    draws_frames_while 30 120 in_state fullscreen "$window" ||
      { xdotool keyup F1; fail "the held F1 toggled the show again"; }
    xdotool keyup F1
    note "F1 held over the new window toggled once"
    press_until_gone "$window" Escape
    expect_exit 0 60
    expect_only "$run/zip" "${zipped[@]}"
    ;;
  focus-held-escape | focus-held-f1)
    # A key goes down in another program's window and is held there, while
    # the viewer clicks the show's window: the repeats then reach the show,
    # which must take them for neither a fresh Escape nor a fresh F1.
    key=Escape
    [ "$case_name" = focus-held-f1 ] && key=F1
    unzip_into "$run/zip"
    start_show "$run/zip"
    answer "Are you sure?" Escape
    window=$(wait_for_state framed 120) || fail "no framed window"
    (exec wine "$win_bin/other_window.exe" </dev/null >/dev/null 2>&1) &
    other_pid=$!
    trap 'kill "$other_pid" 2>/dev/null; cleanup' EXIT
    other=$(wait_for_window Other 120) || fail "no other program's window"
    xdotool mousemove --window "$other" 150 100 click 1
    xdotool windowfocus --sync "$other" 2>/dev/null || fail "could not focus the other program's window"
    xdotool keydown "$key"
    xdotool mousemove --window "$window" 400 300 click 1
    # The finger stays while the show draws: its frames read the repeats.
    draws_frames_while 30 120 in_state framed "$window" ||
      { xdotool keyup "$key"; fail "$key held from another program ended or toggled the show"; }
    xdotool keyup "$key"
    note "$key held from another program did nothing in the show"
    kill "$other_pid"
    press_until_gone "$window" Escape
    expect_exit 0 60
    expect_only "$run/zip" "${zipped[@]}"
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "PASS [$label]"
