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
# In a sanitized build any report, leaks too, changes the exit code, which
# every row checks.

tmp=$(mktemp -d)
chmod 755 "$tmp"
run=$tmp/run
exe=$tmp/exe
mkdir -p "$run" "$exe"
label=$row
program_err=$tmp/err
logs=(stdout "$tmp/out" stderr "$program_err" "data program" "$tmp/unpack.err")
source "$(dirname "$0")/../harness/x_session.sh" || exit 1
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
tmp="$tmp"
$(declare -f damage damage_applied)
$1
find . -mindepth 1 -printf '%p %s\\n' | LC_ALL=C sort >"$tmp/unpacked"
SCRIPT
      chmod +x "$exe/Tarnwick.dat"
      ;;
  esac
}

# Damage to a file the data program left: KIND FILE. Damage that did not
# apply as intended is told in damage.failed.
damage() {
  local size
  size=$(stat -c %s "$2")
  cp "$2" "$tmp/undamaged"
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
  damage_applied "$1" "$2" || echo "the $1 damage did not apply to $2" >"$tmp/damage.failed"
}

damage_applied() {  # KIND FILE
  cmp -s "$tmp/undamaged" "$2" && return 1
  case "$1-$2" in
    truncated-*) [ "$(stat -c %s "$2")" = $(($(stat -c %s "$tmp/undamaged") / 2)) ] ;;
    random-*) ;;
    lying-*.bmp) perl -0777 -ne 'exit(substr($_, 18, 8) ne pack("VV", 30000, 30000))' "$2" ;;
    lying-*.jpg) perl -0777 -ne 'exit(!/\xff\xc0..\x08\x75\x30\x75\x30/s)' "$2" ;;
    lying-*.3ds) perl -0777 -ne 'exit(substr($_, 2, 4) ne pack("V", 0x7fffffff) || !/\x10\x41....\xe8\xfd/s)' "$2" ;;
    lying-*.xm) perl -0777 -ne 'exit(substr($_, 60, 18) ne pack("VvvvvvV", 0x7fffffff, 256, 0, 32, 256, 128, 1))' "$2" ;;
    *) return 1 ;;
  esac
}

# The data program's stand-in damaged its file as the row intends.
expect_damaged() {
  [ -e "$tmp/undamaged" ] || fail "the data program's stand-in damaged nothing"
  [ -e "$tmp/damage.failed" ] && fail "$(cat "$tmp/damage.failed")"
  note "the file is damaged as intended"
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

# The show on a clock from ORDER:ROW, telling what it does (faults_position.cpp).
told_show() {  # ORDER:ROW [ENV=VALUE...]
  local at=$1
  shift
  windowed_show tarnwick_at "TARNWICK_AT=$at" "TARNWICK_TOLD=$tmp/told" "$@"
}

# What the show told so far, on one line: "init" and "cleanup" for each window
# cycle, and each order as its frames first reach it.
told() { tr '\n' ' ' <"$tmp/told" 2>/dev/null; }

# Waits, while the show lives, until it has told a line matching PATTERN.
wait_told() {  # PATTERN SECONDS
  local deadline=$((SECONDS + $2))
  until grep -Eqx "$1" "$tmp/told" 2>/dev/null; do
    alive || fail "the show ended before it told /$1/: $(told)"
    [ $SECONDS -lt $deadline ] || { dump_stacks; fail "the show did not tell /$1/ within $2 s: $(told)"; }
    sleep 0.05
  done
}

# Waits, while the show lives, until it has told LINE COUNT times.
wait_told_count() {  # LINE COUNT SECONDS
  local deadline=$((SECONDS + $3))
  until [ "$(grep -cx "$1" "$tmp/told")" -ge "$2" ]; do
    alive || fail "the show ended before it told $1 $2 times: $(told)"
    [ $SECONDS -lt $deadline ] || { dump_stacks; fail "the show did not tell $1 $2 times within $3 s: $(told)"; }
    sleep 0.05
  done
}

# Orders told since the newest window cycle began.
cycle_orders() { awk '/^init$/ { n = 0; next } /^[0-9]+$/ { n++ } END { print n + 0 }' "$tmp/told" 2>/dev/null; }

# Waits until the newest window cycle has drawn from its first order into the
# next: a whole order of frames (six seconds) with no new cycle.
wait_whole_order() {  # SECONDS
  local deadline=$((SECONDS + $1))
  until [ "$(cycle_orders)" -ge 2 ]; do
    alive || fail "the show ended by itself: $(told)"
    [ $SECONDS -lt $deadline ] || { dump_stacks; fail "no whole order drawn within $1 s: $(told)"; }
    sleep 0.1
  done
}

# The show ended through its cleanup after CYCLES window cycles.
expect_told_quit() {  # CYCLES
  local told_now
  told_now=$(told)
  [ "$(grep -cx init "$tmp/told")" = "$1" ] || fail "not $1 window cycles: $told_now"
  [ "$(grep -cx cleanup "$tmp/told")" = "$1" ] || fail "not $1 cycle ends: $told_now"
  [ "$(tail -n1 "$tmp/told")" = cleanup ] || fail "the show did not end through its cleanup: $told_now"
}

# Runs a whole order in the window, then Escape: the show ran and cleaned up
# after itself.
show_runs_then_escape() {  # [PATTERN on standard error, else nothing there]
  local window
  window=$(wait_for_window Tarnwick 120) || fail "no show window"
  wait_whole_order 120
  note "drew a whole order: $(told)"
  press "$window" Escape
  expect_exit 0 60
  expect_told_quit 1
  expect_err "${1:-}"
  expect_out ""
  expect_as_found
}

# The show's last act on a lost display is its one line, written as it
# leaves: that must come at once. The process is gone only when the kernel has
# freed its memory, which under the sanitizers on a busy machine takes seconds
# (4 s seen at load 8, against 40 ms idle); a show blocked on its way out never
# goes. The exit code is left in code.
expect_left_at_once() {
  local said_by=$(($(date +%s%N) + 5000000000)) gone_by=$(($(date +%s%N) + 30000000000))
  until [ -s "$tmp/err" ] || ! alive; do
    [ "$(date +%s%N)" -lt "$said_by" ] || { dump_stacks; fail "nothing said 5 s after the display went"; }
    sleep 0.05
  done
  local said_ms=$((($(date +%s%N) - lost_at) / 1000000))
  while alive; do
    [ "$(date +%s%N)" -lt "$gone_by" ] || { dump_stacks; fail "still running 30 s after the display went"; }
    sleep 0.05
  done
  note "said it within $said_ms ms of the display going, gone after $((($(date +%s%N) - lost_at) / 1000000)) ms"
  wait "$app_pid"
  code=$?
  app_pid=""
}

# A fatal end tells the viewer in a box, cleans up as a quit does, and says
# nothing else.
fatal_box() {
  answer_box Error Return
  expect_exit 1 60
  expect_out ""
  expect_err ""
  expect_as_found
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
    fatal-box)  # a fatal end: the box "Error", exit 1, the folder as found
      fatal_box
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
  told_show "$1:0"
  local window cycles=1
  window=$(wait_for_window Tarnwick 120) || fail "no show window"
  wait_told "$1" 60
  note "frames at order $1"
  if [ "$2" = mash ]; then
    # Without a window manager, unmapping is how a window is minimised.
    xdotool windowunmap --sync "$window"
    xdotool windowmap --sync "$window"
    note "minimised and restored"
    # Each F1 remakes the window; presses go to whichever window is there.
    for _ in $(seq 12); do
      window=$(window_named Tarnwick)
      [ -n "$window" ] && xdotool windowfocus "$window" key --delay 10 F1 2>/dev/null
      sleep 0.05  # the pace of a viewer mashing the key: the stimulus, not a wait
    done
    note "pressed F1 twelve times"
    # A mashed press may still be on its way to the window it was sent to:
    # only a whole order drawn untoggled says every one was taken, so that
    # the window found next is not about to go.
    wait_whole_order 120
    # A press shorter than a frame can go unseen (the show reads keys once a
    # frame): a last one is held until its window goes.
    window=$(wait_for_window Tarnwick 60) || fail "no window after mashing F1"
    cycles=$(grep -cx init "$tmp/told")
    press "$window" F1
    wait_told_count init $((cycles + 1)) 60
    # Every press taken: the newest window draws a whole order untoggled.
    wait_whole_order 120
    cycles=$(grep -cx init "$tmp/told")
    [ "$cycles" -ge 2 ] || fail "no F1 made a new window: $(told)"
    note "$((cycles - 1)) toggles"
    window=$(wait_for_window Tarnwick 60) || fail "no window after mashing F1"
  fi
  if [ "$3" = close ]; then
    "$xclose" "$window" || fail "could not close the window"
  else
    press "$window" Escape
  fi
  expect_exit 0 60
  expect_told_quit "$cycles"
  expect_out ""
  expect_err ""
  expect_as_found
}

case "$row" in
  data-program-missing)
    start_display 1024x768x16
    data_program missing
    windowed_show tarnwick
    fatal_box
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
    # The data program says why it left nothing; the show, that it has nothing.
    answer_box Error Return
    expect_exit 1 60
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
    # The leak checker reads its suppressions as nobody too: a copy beside the show's.
    lsan=${LSAN_OPTIONS:-}
    if [[ $lsan =~ suppressions=\'([^\']*)\' ]]; then
      cp "${BASH_REMATCH[1]}" "$exe/lsan.supp"
      lsan=${lsan/"${BASH_REMATCH[0]}"/suppressions=\'$exe/lsan.supp\'}
    fi
    (cd "$run" && LSAN_OPTIONS=$lsan exec "$source_dir/harness/run_as_nobody.sh" "$source_dir" "$(dirname "$bin")" -- \
      "$exe/tarnwick" >"$tmp/out" 2>"$tmp/err") &
    app_pid=$!
    answer_box "Are you sure?" Escape
    answer_box Error Return
    expect_exit 1 60
    expect_out ""
    expect_err "Tarnwick.dat: cannot (write|create)"
    expect_as_found
    ;;
  missing-*)
    kind=${row#missing-}
    file=$(file_of "$kind")
    start_display 1024x768x16
    data_program "rm $file"
    told_show 34:0
    case "$kind" in
      scene-texture) expect_outcome runs ;;
      module) expect_outcome music-error "File not found" ;;
      *) expect_outcome fatal-box ;;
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
    # The model and its map are first drawn at order 56.
    case "$kind" in
      model | model-map) told_show 56:0 ;;
      *) told_show 34:0 ;;
    esac
    # The question comes once the data program has ended.
    expect_damaged
    case "$how-$kind" in
      *-scene-texture) expect_outcome boxes 1 ;;
      # The font's file also fills a plain texture slot: two reads, two boxes.
      *-font) expect_outcome boxes 2 ;;
      *-model) expect_outcome runs ;;
      truncated-picture | truncated-model-map) expect_outcome runs "Premature end of JPEG file" ;;
      # Not a picture at all: a fatal end like a missing file.
      random-picture | random-model-map) expect_outcome fatal-box ;;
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
    told_show 88:60
    wait_for_window Tarnwick 120 >/dev/null || fail "no show window before the end"
    expect_exit 0 120
    [ "$(told)" = "init 88 89 finish " ] || fail "the frames did not run from order 88 to the end at 89: $(told)"
    note "frames ran from order 88 to the end at 89"
    expect_out ""
    expect_err ""
    expect_as_found
    ;;
  display-lost-*)
    # The display goes while the show runs (alone), or once the show has
    # taken the end it was told (SIGTERM, Escape) or reached (order 89) and
    # waits there with its window still open. Each ends at once with exit 1
    # and one line; the show cut off mid-way leaves its files, the one that
    # took its end had cleaned up.
    start_display 1024x768x16
    data_program ":"
    stage=${row#display-lost-}
    case "$stage" in
      alone) told_show 34:0 ;;
      at-end) told_show 88:100 "TARNWICK_HOLD=finish:$tmp/go" ;;
      *) told_show 34:0 "TARNWICK_HOLD=cleanup:$tmp/go" ;;
    esac
    window=$(wait_for_window Tarnwick 120) || fail "no show window"
    wait_told "[0-9]+" 60
    case "$stage" in
      alone) ;;
      after-sigterm) kill -TERM "$app_pid"; wait_told cleanup 30 ;;
      after-escape)
        xdotool windowfocus --sync "$window" keydown Escape
        wait_told cleanup 30
        xdotool keyup Escape
        ;;
      at-end) wait_told finish 30 ;;
    esac
    note "told: $(told)"
    kill -KILL "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    lost_at=$(date +%s%N)
    touch "$tmp/go"
    expect_left_at_once
    [ "$code" = 1 ] || fail "exit code $code, expected 1"
    expect_out ""
    [ "$(cat "$tmp/err")" = "lost the connection to the display $DISPLAY" ] || fail "standard error is not the one line"
    case "$stage" in
      alone) expect_as_unpacked ;;
      *) expect_as_found ;;
    esac
    ;;
  *)
    fail "unknown row"
    ;;
esac
echo "PASS [$row]"
