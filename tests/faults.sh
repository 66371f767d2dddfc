#!/usr/bin/env bash
# The fault matrix: one row per run of the built show and data program on a
# display of its own, checking the exit code, what was said (standard output,
# standard error, a box) and the files left in the folder it ran in.
# Usage: faults.sh ROW BIN-DIR XCLOSE
set -uo pipefail
row=$1
bin=$2
xclose=$3
# The sound server scripts/test.sh started, else SDL's dummy driver.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} LIBGL_ALWAYS_SOFTWARE=1
# In a sanitized build any report changes the exit code, which every row
# checks. Leaks are left to the soak: at these exits the GL driver unloads
# modules whose blocks can then no longer be told from the show's.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

tmp=$(mktemp -d)
chmod 755 "$tmp"
run=$tmp/run
exe=$tmp/exe
mkdir -p "$run" "$exe"
label=$row
program_err=$tmp/err
logs=(stdout "$tmp/out" stderr "$program_err" "data program" "$tmp/unpack.err")
source "$(dirname "$0")/x_session.sh"
start_watchdog 280  # ctest ends a row at 300 s

# The viewer's own files, which every run must leave as they are.
echo "my notes" >"$run/notes.txt"
mkdir -p "$run/holiday"
echo "photo" >"$run/holiday/beach.jpg"
listing() { (cd "$run" && find . -mindepth 1 -printf '%p %s\n' | LC_ALL=C sort); }
found=$(listing)

# The real data program beside the show, or a stand-in that runs it and then
# does INJECT (a shell command run in the folder) to the files it left.
data_program() {  # real | missing | INJECT
  case "$1" in
    missing) ;;
    real) cp "$bin/Tarnwick.dat" "$exe/Tarnwick.dat" ;;
    *)
      cp "$bin/Tarnwick.dat" "$exe/Tarnwick.real"
      cat >"$exe/Tarnwick.dat" <<SCRIPT
#!/bin/bash
"$exe/Tarnwick.real" "\$@" 2>"$tmp/unpack.err" || exit
$(declare -f damage)
$1
find . -mindepth 1 -printf '%p %s\\n' | LC_ALL=C sort >"$tmp/unpacked"
SCRIPT
      chmod +x "$exe/Tarnwick.dat"
      ;;
  esac
}

# Damage to a file the data program left: KIND FILE.
damage() {
  local size
  size=$(stat -c %s "$2")
  case "$1" in
    truncated) truncate -s $((size / 2)) "$2" ;;
    random) perl -e 'srand(11); print map { chr(int(rand(256))) } 1..$ARGV[0]' "$size" >"$2" ;;
    # A header that holds but promises far more than the file has.
    lying)
      case "$2" in
        *.bmp) perl -pi -0777 -e 'substr($_, 18, 8) = pack("VV", 30000, 30000)' "$2" ;;
        *.jpg) perl -pi -0777 -e 's/\xff\xc0(..).(....)/"\xff\xc0$1\x08" . pack("nn", 30000, 30000)/se' "$2" ;;
        *.3ds) perl -pi -0777 -e 'substr($_, 2, 4) = pack("V", 0x7fffffff); s/\x10\x41(....)(..)/"\x10\x41$1" . pack("v", 65000)/se' "$2" ;;
        *.xm) perl -pi -0777 -e 'substr($_, 60, 16) = pack("VvvvvvV", 0x7fffffff, 256, 0, 32, 256, 128, 1)' "$2" ;;
      esac
      ;;
  esac
}

start_program() {  # NAME [ENV=VALUE...]
  cp "$bin/$1" "$exe/$1"
  local name=$1
  shift
  (cd "$run" && exec env "$@" "$exe/$name" >"$tmp/out" 2>"$tmp/err") &
  app_pid=$!
}

expect_out() {  # TEXT: standard output, exactly
  [ "$(cat "$tmp/out")" = "$1" ] || fail "standard output is not '$1'"
}

expect_err() {  # PATTERN: standard error matches it (grep -E); empty PATTERN: nothing written
  if [ -z "$1" ]; then
    [ -s "$tmp/err" ] && fail "something on standard error"
  else
    grep -Eq "$1" "$tmp/err" || fail "standard error does not say /$1/"
  fi
  return 0
}

expect_unpack_err() {  # PATTERN on the data program's standard error
  grep -Eq "$1" "$tmp/unpack.err" || fail "the data program did not say /$1/"
}

expect_as_found() {
  local now
  now=$(listing)
  [ "$now" = "$found" ] || fail "the folder is not as it was found: $(diff <(echo "$found") <(echo "$now") | tr '\n' ' ')"
  note "the folder is as it was found"
}

# The folder holds what the data program left there, no more and no less.
expect_as_unpacked() {
  local now
  now=$(listing)
  [ "$now" = "$(cat "$tmp/unpacked")" ] ||
    fail "the folder is not as the data program left it: $(diff "$tmp/unpacked" <(echo "$now") | tr '\n' ' ')"
  note "the folder is as the data program left it"
}

# Start-up as a viewer does it: answer No, so the window is framed.
windowed_show() {  # PROGRAM [ENV=VALUE...]
  start_program "$@"
  answer_box "Are you sure?" Escape
}

# Runs to the window, then Escape: the show ran and cleaned up after itself.
show_runs_then_escape() {  # [PATTERN on standard error, else nothing there]
  local window
  window=$(wait_for_window Tarnwick 120) || fail "no show window"
  sleep 1
  alive || fail "the show ended by itself"
  press "$window" Escape
  expect_exit 0 60
  expect_err "${1:-}"
  expect_out ""
  expect_as_found
}

# Waits for the program's end, whatever its exit code, which it leaves in code.
expect_ended_within() {  # SECONDS
  local deadline=$(($(date +%s%N) + $1 * 1000000000))
  while alive && [ "$(date +%s%N)" -lt "$deadline" ]; do sleep 0.05; done
  alive && { dump_stacks; fail "still running $1 s after the display went"; }
  wait "$app_pid"
  code=$?
  app_pid=""
}

# The data file each kind of row works on.
file_of() {
  case "$1" in
    scene-texture) echo textures/tex12.bmp ;;
    picture) echo textures/kvlogo.jpg ;;
    font) echo textures/fonts.bmp ;;
    model) echo estrella2.3ds ;;
    model-map) echo tex9.jpg ;;
    module) echo tarnwick.xm ;;
  esac
}

# What the show does when FILE is missing or damaged, and what it leaves.
expect_outcome() {  # OUTCOME [ARGUMENT]
  case "$1" in
    runs) show_runs_then_escape "${2:-}" ;;
    boxes)  # ARGUMENT boxes "Error" from the picture reader, then the show runs
      for _ in $(seq "$2"); do answer_box Error Return; done
      show_runs_then_escape
      ;;
    ends-silently)  # a loader's fatal end: exit 0, nothing said, the files stay
      expect_exit 0 120
      expect_out ""
      expect_err ""
      expect_as_unpacked
      ;;
    jpeg-error)  # the JPEG library's own fatal error: its message, exit 1, the files stay
      expect_exit 1 120
      expect_out ""
      expect_err "$2"
      expect_as_unpacked
      ;;
    music-error)  # one line on standard output and nothing else, exit 1, the files stay
      expect_exit 1 120
      expect_out "$2"
      expect_err ""
      expect_as_unpacked
      ;;
    *) fail "unknown outcome $1" ;;
  esac
}

# Keys during the show at ORDER: the window ends with KEY (Escape or close),
# after minimising, restoring and mashing F1 when asked.
keys_at() {  # ORDER mash|plain escape|close
  start_display 800x600x16
  data_program real
  windowed_show tarnwick_at "TARNWICK_AT=$1:0"
  local window
  window=$(wait_for_window Tarnwick 120) || fail "no show window"
  sleep 1
  if [ "$2" = mash ]; then
    # Without a window manager, unmapping is how a window is minimised.
    xdotool windowunmap "$window"
    sleep 1
    alive || fail "the show ended while minimised"
    xdotool windowmap "$window"
    sleep 1
    note "minimised and restored"
    # Each F1 remakes the window; presses go to whichever window is there.
    for _ in $(seq 12); do
      window=$(window_named Tarnwick)
      [ -n "$window" ] && xdotool windowfocus "$window" key --delay 10 F1 2>/dev/null
      sleep 0.05
    done
    note "pressed F1 twelve times"
    sleep 2
    window=$(wait_for_window Tarnwick 60) || fail "no window after mashing F1"
    sleep 1
    alive || fail "the show ended after mashing F1"
  fi
  alive || fail "the show ended by itself"
  if [ "$3" = close ]; then
    "$xclose" "$window" || fail "could not close the window"
  else
    press "$window" Escape
  fi
  expect_exit 0 60
  expect_out ""
  expect_err ""
  expect_as_found
}

case "$row" in
  data-program-missing)
    start_display 1024x768x16
    data_program missing
    windowed_show tarnwick
    expect_exit 0 60
    expect_out ""
    expect_err ""
    expect_as_found
    ;;
  data-archive-damaged)
    start_display 1024x768x16
    data_program real
    # One byte in the middle of the archive inside the program: of the places
    # the magic stands, the one with the largest body that fits the file. The
    # copies of the magic in the code are followed by whatever the compiler
    # put there, which may read as a smaller body that fits too.
    middle=$(perl -0777 -ne 'my ($best, $size) = (0, 0);
      while (/TWKARC01/g) { my $at = pos() - 8; my $body = unpack("V", substr($_, $at + 12, 4));
        if ($body > $size && $at + 20 + $body <= length) { ($best, $size) = ($at, $body) } }
      print $best + 20 + int($size / 2) if $size > 1000' "$exe/Tarnwick.dat")
    [ -n "$middle" ] || fail "no archive in the data program"
    printf '\xff' | dd of="$exe/Tarnwick.dat" bs=1 seek="$middle" conv=notrunc status=none
    windowed_show tarnwick
    expect_exit 0 60
    expect_out ""
    expect_err "Tarnwick.dat: damaged archive: checksum mismatch"
    expect_as_found
    ;;
  data-folder-read-only)
    start_display 1024x768x16
    data_program real
    chmod 555 "$run" "$run/holiday"
    # The superuser writes anywhere, so the run is made as nobody, with the
    # clone and its build out of nobody's reach as in a private home folder.
    cp "$bin/tarnwick" "$exe/tarnwick"
    source_dir=$(cd "$(dirname "$0")/.." && pwd)
    (cd "$run" && exec "$source_dir/harness/run_as_nobody.sh" "$source_dir" "$(dirname "$bin")" -- \
      "$exe/tarnwick" >"$tmp/out" 2>"$tmp/err") &
    app_pid=$!
    answer_box "Are you sure?" Escape
    expect_exit 0 60
    expect_out ""
    expect_err "Tarnwick.dat: cannot (write|create)"
    expect_as_found
    ;;
  missing-*)
    kind=${row#missing-}
    file=$(file_of "$kind")
    start_display 1024x768x16
    data_program "rm $file"
    windowed_show tarnwick
    case "$kind" in
      scene-texture) expect_outcome runs ;;
      module) expect_outcome music-error "File not found" ;;
      *) expect_outcome ends-silently ;;
    esac
    [ -e "$run/$file" ] && fail "$file came back"
    ;;
  damaged-*)
    rest=${row#damaged-}
    how=${rest%%-*}
    kind=${rest#*-}
    file=$(file_of "$kind")
    start_display 1024x768x16
    data_program "damage $how $file"
    windowed_show tarnwick
    case "$how-$kind" in
      *-scene-texture) expect_outcome boxes 1 ;;
      # The font's file also fills a plain texture slot: two reads, two boxes.
      *-font) expect_outcome boxes 2 ;;
      *-model) expect_outcome runs ;;
      truncated-picture | truncated-model-map) expect_outcome runs "Premature end of JPEG file" ;;
      random-picture | random-model-map) expect_outcome jpeg-error "Not a JPEG file" ;;
      # Too large to decode: left without a texture.
      lying-picture | lying-model-map) expect_outcome runs ;;
      random-module) expect_outcome music-error "Unknown file format" ;;
      # The player makes what it can of a damaged module.
      truncated-module | lying-module) expect_outcome runs ;;
      *) fail "no outcome known for $how-$kind" ;;
    esac
    ;;
  no-audio-device)
    start_display 1024x768x16
    data_program ":"
    windowed_show tarnwick SDL_AUDIODRIVER=no-such-device
    expect_outcome music-error "Error initializing output device."
    ;;
  no-display)
    data_program ":"
    start_program tarnwick DISPLAY=
    expect_exit 0 120
    expect_out ""
    expect_err "Error Creating OpenGL Window"
    expect_as_unpacked
    ;;
  escape-at-*) keys_at "${row#escape-at-}" plain escape ;;
  close-at-*) keys_at "${row#close-at-}" plain close ;;
  mash-at-*) keys_at "${row#mash-at-}" mash escape ;;
  end)
    start_display 1024x768x16
    data_program real
    # About three seconds of show before order 89, drawn in the window: the
    # clock tells each order it reaches, and it only runs inside frames.
    windowed_show tarnwick_at TARNWICK_AT=88:60 "TARNWICK_TOLD=$tmp/told"
    wait_for_window Tarnwick 120 >/dev/null || fail "no show window before the end"
    expect_exit 0 120
    [ "$(cat "$tmp/told" 2>/dev/null | tr '\n' ' ')" = "88 89 " ] ||
      fail "the frames did not run from order 88 to 89: $(cat "$tmp/told" 2>/dev/null | tr '\n' ' ')"
    note "frames ran from order 88 to the end at 89"
    expect_out ""
    expect_err ""
    expect_as_found
    ;;
  display-lost-*)
    # The display goes while the show runs (alone), or a moment after the show
    # was told to end (SIGTERM, Escape), or as it ends by itself at order 89.
    # It must end at once either way: cleanly (exit 0, nothing said, folder as
    # found) when its work with the display was done, else with exit 1 and one
    # line, the files left as unpacked, since a show cut off mid-way cannot
    # clean up.
    start_display 1024x768x16
    data_program ":"
    case "${row#display-lost-}" in
      at-end) windowed_show tarnwick_at TARNWICK_AT=88:100 "TARNWICK_TOLD=$tmp/told" ;;
      *) windowed_show tarnwick ;;
    esac
    window=$(wait_for_window Tarnwick 120) || fail "no show window"
    case "${row#display-lost-}" in
      alone) ;;
      after-sigterm) kill -TERM "$app_pid"; sleep 0.02 ;;
      after-escape) xdotool windowfocus --sync "$window" keydown Escape; sleep 0.02 ;;
      at-end) until grep -q 89 "$tmp/told" 2>/dev/null || ! alive; do :; done ;;
    esac
    kill -KILL "$xvfb_pid"
    lost_at=$(date +%s%N)
    expect_ended_within 5
    note "ended $(( ($(date +%s%N) - lost_at) / 1000000 )) ms after the display went, exit code $code"
    expect_out ""
    if [ "$code" = 0 ]; then
      expect_err ""
      expect_as_found
    else
      [ "$code" = 1 ] || fail "exit code $code"
      [ "$(cat "$tmp/err")" = "lost the connection to the display $DISPLAY" ] || fail "standard error is not the one line"
      [ "$(listing)" = "$found" ] || expect_as_unpacked
    fi
    [ "${row#display-lost-}" = alone ] && [ "$code" = 0 ] && fail "the show ended cleanly without its display"
    ;;
  *)
    fail "unknown row"
    ;;
esac
echo "PASS [$row]"
