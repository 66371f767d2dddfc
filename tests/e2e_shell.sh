#!/usr/bin/env bash
# End-to-end tests of the shell: the built program on its own Xvfb with Mesa's
# software GL, driven by real key presses. Usage: e2e_shell.sh SCENARIO BIN-DIR XCLOSE
# "tarnwick" is the show itself; "tarnwick_probe" is the same shell with hooks
# that leave hooks.log and frames in the run folder; "tarnwick_at" is the show
# that tells its window cycles and orders in the file TARNWICK_TOLD names.
set -uo pipefail
scenario=$1
bin=$2
xclose=$3
# The sound server scripts/test.sh started, else SDL's dummy driver.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LIBGL_ALWAYS_SOFTWARE=1

tmp=$(mktemp -d)
label=$scenario
program_err=$tmp/run/err
logs=(stderr "$program_err" Xvfb "$tmp/xvfb.log")
source "$(dirname "$0")/../harness/x_session.sh" || exit 1
start_watchdog 220  # ctest ends a scenario at 240 s

# The program runs from a copy beside a data program of our own, which marks
# when it ran and then runs the real data program when that is built.
start_program() {  # NAME [no-data]
  mkdir -p "$tmp/exe" "$tmp/run"
  cp "$bin/$1" "$tmp/exe/$1"
  if [ "${2:-}" != "no-data" ]; then
    cat >"$tmp/exe/Tarnwick.dat" <<SCRIPT
#!/bin/sh
[ "\$*" = "-o" ] && echo started > unpack-started
sleep 1
if [ -x "$bin/Tarnwick.dat" ]; then "$bin/Tarnwick.dat" "\$@"; fi
echo done > unpack-done
SCRIPT
    chmod +x "$tmp/exe/Tarnwick.dat"
  fi
  (cd "$tmp/run" && exec env TARNWICK_TOLD="$tmp/told" "$tmp/exe/$1" >out 2>err) &
  app_pid=$!
}

# Waits until the show's newest window cycle (the COUNT-th) has drawn a frame.
expect_cycle_drawn() {  # COUNT
  local deadline=$((SECONDS + 60))
  until awk -v want="$1" '/^init$/ { n++; drawn = 0; next } /^[0-9]+$/ { drawn = 1 }
      END { exit !(n == want && drawn) }' "$tmp/told" 2>/dev/null; do
    alive || fail "the show ended: $(tr '\n' ' ' <"$tmp/told")"
    [ $SECONDS -lt $deadline ] || fail "window cycle $1 drew nothing: $(tr '\n' ' ' <"$tmp/told")"
    sleep 0.1
  done
}

# Holds KEY, pressed already, until MILLISECONDS since it went down and half a
# second of frames drawn with it down, the show still running; then lets go.
hold_key() {  # KEY PRESSED-AT(date +%s%N) MILLISECONDS
  local deadline=$(($2 + $3 * 1000000)) frames_at
  expect_frames_grow "with $1 held"
  frames_at=$(date +%s%N)
  # The hold is the stimulus: a dwell on purpose, checked as it goes.
  while [ "$(date +%s%N)" -lt "$deadline" ] || [ "$(date +%s%N)" -lt $((frames_at + 500000000)) ]; do
    alive || { xdotool keyup "$1"; fail "the show ended while $1 was held"; }
    sleep 0.05
  done
  xdotool keyup "$1"
  note "held $1 for $((($(date +%s%N) - $2) / 1000000)) ms"
}

frames() { cat "$tmp/run/frames" 2>/dev/null || echo 0; }

expect_frames_grow() {  # WHAT
  local before deadline=$((SECONDS + 30))
  before=$(frames)
  while [ "$(frames)" -le "$before" ] && [ $SECONDS -lt $deadline ]; do sleep 0.1; done
  [ "$(frames)" -gt "$before" ] || fail "no frames drawn $1 (still $before after 30 s)"
}

expect_geometry() {  # WINDOW
  local info
  info=$(xwininfo -id "$1")
  # Here-strings, not pipes: under pipefail, grep -q ending at its first match
  # can leave the writer with SIGPIPE, and the test with a false failure.
  grep -q "Width: 800" <<<"$info" && grep -q "Height: 600" <<<"$info" || fail "window $1 is not 800 x 600: $info"
}

# Without a window manager nothing is drawn around a window, and SDL's
# desktop fullscreen is asked of the window manager alone: a framed window
# shows that it asks for a frame and lets itself be resized, a fullscreen one
# only that it sits in the screen's corner with no box before it (what a
# window manager grants it is e2e_screens.sh's, the mode hooks.log's).
expect_framed() {  # WINDOW
  expect_geometry "$1"
  local props
  props=$(xprop -id "$1")
  grep -q "_MOTIF_WM_HINTS" <<<"$props" && fail "window $1 asks for no frame"
  grep -q "program specified minimum size: 800 by 600" <<<"$props" && fail "window $1 cannot be resized"
  note "framed window $1 with an 800 x 600 client area"
}

expect_fullscreen() {  # WINDOW
  expect_geometry "$1"
  grep -q "Absolute upper-left X:  0" <<<"$(xwininfo -id "$1")" || fail "window $1 is not at the screen's corner"
  [ -z "$(window_named Error)" ] || fail "a box came up before window $1"
  note "fullscreen window $1"
}

# Samples in a raw 16-bit recording louder than a thousandth of full scale.
loud_samples() {  # FILE
  od -An -v -td2 -w2 "$1" 2>/dev/null | awk '{ if ($1 > 32 || $1 < -32) n++ } END { print n + 0 }'
}

expect_log() {  # EXPECTED hooks.log
  local log
  log=$(cat "$tmp/run/hooks.log" 2>/dev/null)
  [ "$log" = "$1" ] || fail "hooks.log is '$log', expected '$1'"
}

case "$scenario" in
  no-then-escape)
    start_display 1024x768x16
    start_program tarnwick
    wait_for_window "Are you sure?" 60 >/dev/null || fail "no start-up question"
    [ -f "$tmp/run/unpack-done" ] || fail "the question came before the data program had ended"
    [ -f "$tmp/run/unpack-started" ] || fail "the data program did not get -o in the run folder"
    note "the data program ran in the run folder and ended before the question"
    answer_box "Are you sure?" Escape
    window=$(wait_for_window Tarnwick 60) || fail "no window"
    expect_framed "$window"
    press "$window" Escape
    expect_exit 0 30
    ;;
  yes-without-800x600)
    # Fullscreen takes the display as it is: a display without an 800 x 600
    # mode gives no box.
    start_display 1024x768x16
    start_program tarnwick
    answer_box "Are you sure?" Return
    window=$(wait_for_window Tarnwick 60) || fail "no window"
    [ -z "$(window_named Error)" ] || fail "a box came up"
    expect_fullscreen "$window"
    press "$window" Escape
    expect_exit 0 30
    ;;
  yes-fullscreen)
    start_display 800x600x16
    start_program tarnwick
    answer_box "Are you sure?" Return
    window=$(wait_for_window Tarnwick 60) || fail "no window"
    [ -z "$(window_named Error)" ] || fail "the mode switch was refused"
    expect_fullscreen "$window"
    press "$window" Escape
    expect_exit 0 30
    ;;
  toggle-show)
    start_display 800x600x16
    start_program tarnwick_at
    answer_box "Are you sure?" Escape
    first=$(wait_for_window Tarnwick 60) || fail "no window"
    expect_framed "$first"
    expect_cycle_drawn 1
    press "$first" F1
    second=$(wait_for_window Tarnwick 60 "$first") || fail "no new window after F1"
    expect_fullscreen "$second"
    expect_cycle_drawn 2
    note "the show draws on after the toggle"
    press "$second" Escape
    expect_exit 0 30
    ;;
  held-escape)
    # Escape answers the question and stays down into the show, repeating:
    # the show's window was made with it down, so it does nothing there.
    start_display 1024x768x16
    start_program tarnwick_probe
    pressed_at=$(date +%s%N)
    answer_box "Are you sure?" Escape hold
    window=$(wait_for_window Tarnwick 30) || { xdotool keyup Escape; fail "no window"; }
    hold_key Escape "$pressed_at" 1500
    expect_frames_grow "after letting go of Escape"
    expect_log "init fullscreen=0"
    press "$window" Escape
    expect_exit 0 30
    expect_log "init fullscreen=0
cleanup running=0 drawn=1"
    ;;
  held-f1)
    # F1 held after it toggled: the new window was made with it down, so its
    # repeats make no second toggle.
    start_display 800x600x16
    start_program tarnwick_probe
    answer_box "Are you sure?" Escape
    first=$(wait_for_window Tarnwick 30) || fail "no window"
    expect_frames_grow "in the first window"
    xdotool windowfocus --sync "$first" keydown F1
    pressed_at=$(date +%s%N)
    second=$(wait_for_window Tarnwick 30 "$first") || { xdotool keyup F1; fail "no new window after F1"; }
    hold_key F1 "$pressed_at" 1500
    expect_frames_grow "after letting go of F1"
    [ "$(window_named Tarnwick)" = "$second" ] || fail "the window was made again while F1 was held"
    expect_fullscreen "$second"
    press "$second" Escape
    expect_exit 0 30
    expect_log "init fullscreen=0
cleanup running=1 drawn=1
init fullscreen=1
cleanup running=0 drawn=1"
    ;;
  focus-held-escape | focus-held-f1)
    # A key goes down in another program's window and is held there while the
    # show's window takes the focus: its repeats then reach the show, which
    # has not seen it go down and must not take them.
    key=Escape
    [ "$scenario" = focus-held-f1 ] && key=F1
    # A toggle here would switch the mode, not stop at its refusal's box.
    start_display 800x600x16
    start_program tarnwick_probe
    answer_box "Are you sure?" Escape
    window=$(wait_for_window Tarnwick 30) || fail "no window"
    expect_frames_grow "in the window"
    xmessage -title Other "another program" &
    other_pid=$!
    other=$(wait_for_window Other 30) || fail "no other program's window"
    xdotool windowfocus --sync "$other" keydown "$key"
    pressed_at=$(date +%s%N)
    xdotool windowfocus --sync "$window" || { xdotool keyup "$key"; fail "could not focus the show's window"; }
    hold_key "$key" "$pressed_at" 1500
    expect_frames_grow "after letting go of $key"
    [ "$(window_named Tarnwick)" = "$window" ] || fail "the window was made again while $key was held"
    expect_log "init fullscreen=0"
    kill "$other_pid"
    press "$window" Escape
    expect_exit 0 30
    expect_log "init fullscreen=0
cleanup running=0 drawn=1"
    ;;
  toggle-cycles)
    start_display 800x600x16
    start_program tarnwick_probe
    answer_box "Are you sure?" Escape
    first=$(wait_for_window Tarnwick 30) || fail "no window"
    expect_frames_grow "in the first window"
    press "$first" F1
    second=$(wait_for_window Tarnwick 30 "$first") || fail "no new window after F1"
    expect_fullscreen "$second"
    expect_frames_grow "after the toggle"
    press "$second" F1
    third=$(wait_for_window Tarnwick 30 "$second") || fail "no new window after the second F1"
    expect_framed "$third"
    expect_frames_grow "after the second toggle"
    press "$third" Escape
    expect_exit 0 30
    expect_log "init fullscreen=0
cleanup running=1 drawn=1
init fullscreen=1
cleanup running=1 drawn=1
init fullscreen=0
cleanup running=0 drawn=1"
    ;;
  escape)
    start_display 1024x768x16
    start_program tarnwick_probe
    answer_box "Are you sure?" Escape
    window=$(wait_for_window Tarnwick 30) || fail "no window"
    expect_frames_grow "in the window"
    press "$window" Escape
    expect_exit 0 30
    expect_log "init fullscreen=0
cleanup running=0 drawn=1"
    ;;
  close)
    start_display 1024x768x16
    start_program tarnwick_probe
    answer_box "Are you sure?" Escape
    window=$(wait_for_window Tarnwick 30) || fail "no window"
    expect_frames_grow "in the window"
    "$xclose" "$window" || fail "could not close the window"
    expect_exit 0 30
    expect_log "init fullscreen=0
cleanup running=0 drawn=1"
    ;;
  minimise)
    start_display 1024x768x16
    start_program tarnwick_probe
    answer_box "Are you sure?" Escape
    window=$(wait_for_window Tarnwick 30) || fail "no window"
    expect_frames_grow "in the window"
    # Without a window manager, unmapping is how a window is minimised.
    xdotool windowunmap --sync "$window"
    # The frames drawn before the show saw it go are written within 0.1 s.
    deadline=$((SECONDS + 10))
    before=$(frames)
    while sleep 0.3; after=$(frames); [ "$after" != "$before" ]; do
      [ $SECONDS -lt $deadline ] || fail "frames still drawn 10 s after minimising"
      before=$after
    done
    # An absence can only be watched for a span: a dwell on purpose, some
    # thirty frames' worth, in which none may be drawn while minimised.
    sleep 1.5
    after=$(frames)
    [ "$before" = "$after" ] || fail "frames drawn while minimised ($before then $after)"
    note "no frames while minimised"
    xdotool windowmap "$window"
    expect_frames_grow "after restoring"
    note "frames again after restoring"
    press "$window" Escape
    expect_exit 0 30
    ;;
  ends-itself)
    # The show's last order ends the process from inside a frame, with the
    # window and its GL context still live.
    start_display 1024x768x16
    mkdir -p "$tmp/run"
    echo 20 >"$tmp/run/end_after"
    start_program tarnwick_probe
    answer_box "Are you sure?" Escape
    expect_exit 0 30
    expect_log "init fullscreen=0
end drawn=20"
    ;;
  no-data-program)
    start_display 1024x768x16
    start_program tarnwick_probe no-data
    answer_box "Are you sure?" Escape
    window=$(wait_for_window Tarnwick 30) || fail "no window"
    press "$window" Escape
    expect_exit 0 30
    [ -s "$tmp/run/out" ] && fail "output on standard output: $(cat "$tmp/run/out")"
    grep -qi "tarnwick.dat" "$tmp/run/err" && fail "the missing data program was reported"
    expect_log "init fullscreen=0
cleanup running=0 drawn=1"
    ;;
  sound)
    # The real show played into the sound server of the test run, on a sink of
    # its own, and heard on that sink's monitor. No server: skipped.
    if [ "${SDL_AUDIODRIVER:-}" != pulseaudio ] || ! pactl info >/dev/null 2>&1; then
      echo "SKIP [$scenario]: no sound server"
      exit 77
    fi
    sink=e2e_sound_$$
    module=$(pactl load-module module-null-sink sink_name="$sink") || fail "could not make a sink"
    trap '[ -n "${recorder_pid:-}" ] && kill "$recorder_pid"; pactl unload-module "$module"; cleanup' EXIT
    parec -d "$sink.monitor" --format=s16le --rate=44100 --channels=2 --raw >"$tmp/heard.raw" &
    recorder_pid=$!
    start_display 1024x768x16
    export PULSE_SINK=$sink
    start_program tarnwick
    answer_box "Are you sure?" Escape
    window=$(wait_for_window Tarnwick 60) || fail "no window"
    # Heard: half a second of samples well above silence.
    deadline=$((SECONDS + 60))
    until [ "$(loud_samples "$tmp/heard.raw")" -ge 44100 ]; do
      alive || fail "the show ended before it was heard"
      [ $SECONDS -lt $deadline ] || fail "the show was not heard within 60 s"
      sleep 0.2
    done
    note "heard the show on its sink"
    press "$window" Escape
    expect_exit 0 30
    ;;
  *)
    fail "unknown scenario"
    ;;
esac
echo "PASS [$scenario]"
