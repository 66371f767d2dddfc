#!/usr/bin/env bash
# The show on displays of other sizes and in a resized window, driven by real
# key presses: each window's pixels, read back from the X server, against
# tarnwick-capture's frame of the window's size at the same position.
# Usage: e2e_screens.sh SCENARIO BIN-DIR
# "tarnwick_still" is the real shell with its show held at TARNWICK_STILL.
set -uo pipefail
scenario=$1
bin=$2
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
still=${TARNWICK_STILL:-50:0}

tmp=$(mktemp -d)
label=$scenario
program_err=$tmp/run/err
logs=(stderr "$program_err" Xvfb "$tmp/xvfb.log" openbox "$tmp/openbox.log")
source "$(dirname "$0")/../harness/x_session.sh" || exit 1
start_watchdog 220

start_program() {
  mkdir -p "$tmp/run"
  (cd "$tmp/run" && exec env TARNWICK_STILL=$still "$bin/tarnwick_still" >out 2>err) &
  app_pid=$!
}

size_of() {  # WINDOW: WIDTHxHEIGHT
  awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }' <<<"$(xwininfo -id "$1")"
}

# The capture tool's frame of SIZE, RGB rows, made once per size.
captured() {  # SIZE
  local raw=$tmp/capture_$1.rgb
  if [ ! -s "$raw" ]; then
    "$bin/tarnwick-capture" --at $still --size "$1" -o "$tmp/capture_$1.png" >/dev/null 2>"$tmp/capture.err" ||
      fail "the capture failed: $(cat "$tmp/capture.err")"
    ffmpeg -v error -i "$tmp/capture_$1.png" -f rawvideo -pix_fmt rgb24 "$raw" || fail "could not decode the capture"
  fi
  echo "$raw"
}

# The window's pixels as the X server shows them, with the pointer (in the
# middle of the display, where Xvfb starts it) drawn over them for a window
# that must hide it.
grab() {  # WINDOW OUT 0|1
  local info x y
  info=$(xwininfo -id "$1")
  x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
  ffmpeg -v error -y -f x11grab -draw_mouse "$3" -video_size "$(size_of "$1")" -i "$DISPLAY+$x,$y" -frames:v 1 \
    -f rawvideo -pix_fmt rgb24 "$2"
}

# The window shows the capture's frame of its size, pixel for pixel: the
# picture at its size and place, the bands black; with "hidden", and no
# pointer over it. The window redraws on its own after a change, so this is
# waited for.
expect_capture_frame() {  # WINDOW SIZE [hidden]
  local raw deadline=$((SECONDS + 90)) pointer=0
  [ "${3:-}" = hidden ] && pointer=1
  raw=$(captured "$2")
  until [ "$(size_of "$1")" = "$2" ] && grab "$1" "$tmp/grab.rgb" $pointer && cmp -s "$tmp/grab.rgb" "$raw"; do
    alive || fail "the show ended"
    if [ $SECONDS -ge $deadline ]; then
      ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -video_size "$(size_of "$1")" -i "$tmp/grab.rgb" "$tmp/grab.png"
      fail "window $1 ($(size_of "$1")) does not show the capture's $2 frame: $(
        ffmpeg -i "$tmp/grab.png" -i "$tmp/capture_$2.png" -lavfi psnr -f null - 2>&1 | grep -o 'PSNR.*')"
    fi
    sleep 0.2
  done
  note "window $1 shows the capture's $2 frame"
}

all_black() { cmp -s -n "$(stat -c %s "$1")" "$1" /dev/zero; }

# Once the window has drawn, the columns (or rows) of its frame left of (or
# above) the picture are black; the picture is centred, as the frames
# compared above show.
expect_bands() {  # WINDOW SIZE PICTURE-X PICTURE-Y
  local width=${2%x*} height=${2#*x} crop deadline=$((SECONDS + 60))
  until grab "$1" "$tmp/grab.rgb" 1 && ! all_black "$tmp/grab.rgb"; do
    [ $SECONDS -lt $deadline ] || fail "window $1 stays black"
    sleep 0.2
  done
  [ "$3" -eq 0 ] && [ "$4" -eq 0 ] && { note "no bands on a 4:3 display"; return 0; }
  if [ "$3" -gt 0 ]; then crop="crop=$3:$height:0:0"; else crop="crop=$width:$4:0:0"; fi
  ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -video_size "$2" -i "$tmp/grab.rgb" -vf "$crop" \
    -f rawvideo "$tmp/band.rgb" || fail "could not cut the band"
  all_black "$tmp/band.rgb" || fail "the band of $3 x $4 is not black"
  note "black bands of $3 x $4 around the picture"
}

expect_covering() {  # WINDOW SIZE
  [ "$(size_of "$1")" = "$2" ] || fail "window $1 is $(size_of "$1"), not the display's $2"
  grep -q "Absolute upper-left X:  0" <<<"$(xwininfo -id "$1")" || fail "window $1 is not at the screen's corner"
  [ -z "$(window_named Error)" ] || fail "a box came up: the fullscreen window was refused"
  [ "$(xwininfo -root -tree | grep -c '"Tarnwick"')" -eq 1 ] || fail "not one window named Tarnwick"
  note "one window $1 covering the $2 display, no box"
}

fullscreen_on() {  # DISPLAY-SIZE PICTURE-X PICTURE-Y
  start_display "$1x24"
  start_window_manager
  start_program
  answer_box "Are you sure?" Return
  window=$(wait_for_window Tarnwick 60) || fail "no window"
  expect_capture_frame "$window" "$1" hidden
  expect_covering "$window" "$1"
  expect_bands "$window" "$1" "$2" "$3"
}

case "$scenario" in
  fullscreen-1920x1080)
    fullscreen_on 1920x1080 240 0
    # F1 leaves fullscreen for a framed window and comes back.
    press "$window" F1
    framed=$(wait_for_window Tarnwick 60 "$window") || fail "no framed window after F1"
    expect_capture_frame "$framed" 800x600
    press "$framed" F1
    again=$(wait_for_window Tarnwick 60 "$framed") || fail "no fullscreen window after the second F1"
    expect_capture_frame "$again" 1920x1080 hidden
    expect_covering "$again" 1920x1080
    press "$again" Escape
    expect_exit 0 30
    ;;
  bands-1024x768)
    fullscreen_on 1024x768 0 0
    press "$window" Escape
    expect_exit 0 30
    ;;
  bands-2560x1080)
    fullscreen_on 2560x1080 560 0
    press "$window" Escape
    expect_exit 0 30
    ;;
  resized-window)
    start_display 1920x1080x24
    start_window_manager
    start_program
    answer_box "Are you sure?" Escape
    window=$(wait_for_window Tarnwick 60) || fail "no window"
    expect_capture_frame "$window" 800x600
    for size in 1000x900 1600x900; do
      xdotool windowsize --sync "$window" "${size%x*}" "${size#*x}" || fail "could not resize to $size"
      expect_capture_frame "$window" "$size"
    done
    expect_bands "$window" 1600x900 200 0
    press "$window" Escape
    expect_exit 0 30
    ;;
  no-window-manager)
    # With nothing to grant it the display, the window SDL makes fullscreen
    # stays at the size it was asked for, in the corner: what the show draws
    # for the whole display, the X server holds only that much of.
    start_display 1920x1080x24
    start_program
    answer_box "Are you sure?" Return
    window=$(wait_for_window Tarnwick 60) || fail "no window"
    [ -z "$(window_named Error)" ] || fail "a box came up"
    note "window $window is $(size_of "$window")"
    press "$window" Escape
    expect_exit 0 30
    ;;
  *)
    fail "unknown scenario"
    ;;
esac
