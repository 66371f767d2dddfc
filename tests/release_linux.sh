#!/usr/bin/env bash
# The Linux release as a viewer meets it: the archive unpacked by a plain user
# into a folder with a space in its name, in a minimal Debian root with only
# what every desktop has, and started there on an Xvfb of the host's, answered
# with real key presses. Usage: release_linux.sh CASE ARCHIVE ROOT FRAMES-BIN
# (CASE: plays, read-only or menu; ROOT from scripts/linux-root.sh, FRAMES-BIN the
# native e2e_frames).
set -uo pipefail
case_name=$1
archive=$2
debian_root=$3
frames_bin=$4
# The sound server scripts/test.sh started, else SDL's dummy driver.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

tmp=$(mktemp -d)
label=release.linux.$case_name
logs=(stderr "$tmp/err" stdout "$tmp/out" Xvfb "$tmp/xvfb.log")
source "$(dirname "$0")/../harness/x_session.sh" || exit 1
start_watchdog 280
start_display 1024x768x24

home=$tmp/home
mkdir -p "$home"
cp "$archive" "$home/release.tar.gz"
chown -R 1000:1000 "$home"
top=$(tar -tzf "$archive" | cut -d/ -f1 | sort -u)
[ "$(wc -l <<<"$top")" = 1 ] || fail "the archive holds more than one top folder: $top"
folder="Demo shows/$top"

# Followed by a shell COMMAND: runs it in the root as the viewer, from their
# home, with the display's socket, the sound server's and their home bound
# in; the binds go with it, and the cached root stays as made. It execs down to COMMAND's last program, so that
# a process started with it is that program.
# The sound server's folder is its starter's alone: its socket is bound in
# by itself.
pulse_socket=""
[[ "${PULSE_SERVER:-}" == unix:* ]] && pulse_socket=${PULSE_SERVER#unix:}
in_root=(unshare --mount --propagation private sh -c '
  r=$1 home=$2 pulse_socket=$3
  shift 3
  mount --bind /proc "$r/proc" && mount --bind /dev "$r/dev" && mount -t tmpfs tmpfs "$r/tmp" &&
    mkdir "$r/tmp/.X11-unix" && mount --bind /tmp/.X11-unix "$r/tmp/.X11-unix" &&
    mkdir -m 700 "$r/tmp/runtime" && chown 1000:1000 "$r/tmp/runtime" &&
    mount --bind "$home" "$r/home/viewer" || exit 90
  pulse_server=""
  if [ -n "$pulse_socket" ]; then
    mkdir "$r/tmp/pulse" && touch "$r/tmp/pulse/native" && mount --bind "$pulse_socket" "$r/tmp/pulse/native" || exit 90
    pulse_server=unix:/tmp/pulse/native
  fi
  exec chroot --userspec=1000:1000 "$r" /usr/bin/env -i HOME=/home/viewer USER=viewer \
    PATH=/usr/bin:/bin DISPLAY="$DISPLAY" XDG_RUNTIME_DIR=/tmp/runtime \
    LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER="$SDL_AUDIODRIVER" PULSE_SERVER="$pulse_server" \
    /bin/sh -c "cd && $1"
' in-root "$debian_root" "$home" "$pulse_socket")

# What the folder holds: names, kinds, modes, sizes and the files' times.
listing() { (cd "$home/$folder" && find . \( -type f -printf '%p f %m %s %T@\n' \) -o \( ! -type f -printf '%p %y %m\n' \) | LC_ALL=C sort); }

"${in_root[@]}" 'mkdir "Demo shows" && cd "Demo shows" && tar -xzf ../release.tar.gz' >"$tmp/out" 2>"$tmp/err" ||
  fail "the viewer could not unpack the archive"
[ -x "$home/$folder/Tarnwick" ] || fail "no Tarnwick in $folder"
before=$(listing)
# The files in the rest of the viewer's home, less what the system's
# libraries keep there for every program: Mesa's shader cache and
# PulseAudio's cookie.
home_listing() {
  (cd "$home" && find . \( -path "./Demo shows" -o -path ./.cache/mesa_shader_cache -o -path ./.config/pulse \) -prune \
    -o -type f -printf '%p %s\n' | LC_ALL=C sort)
}
home_before=$(home_listing)

start_show() {
  (exec "${in_root[@]}" "cd \"$folder\" && exec ./Tarnwick" >"$tmp/out" 2>"$tmp/err") &
  app_pid=$!
}

case "$case_name" in
  plays)
    start_show
    answer_box "Are you sure?" Escape
    window=$(wait_for_window Tarnwick 120) || fail "no show window after No"
    "$frames_bin" 30 120 2>/dev/null || fail "the show drew no frames"
    alive || fail "the show ended by itself"
    note "the show draws frames in its window"
    press "$window" Escape
    expect_exit 0 60
    [ "$(listing)" = "$before" ] || fail "the folder is not as unpacked: $(diff <(echo "$before") <(listing))"
    [ "$(home_listing)" = "$home_before" ] || fail "the show wrote outside its folder: $(diff <(echo "$home_before") <(home_listing))"
    note "the folder is as unpacked, and nothing else in the home changed"
    ;;
  menu)
    "${in_root[@]}" "cd \"$folder\" && ./Tarnwick --add-to-menu" >"$tmp/out" 2>"$tmp/err" || fail "--add-to-menu failed"
    entry=$home/.local/share/applications/tarnwick.desktop
    grep -qx "Exec=\"/home/viewer/$folder/Tarnwick\"" "$entry" || fail "the menu entry does not start $folder/Tarnwick: $(cat "$entry")"
    cmp -s "$home/.local/share/icons/hicolor/256x256/apps/tarnwick.png" "$home/$folder/Tarnwick.png" ||
      fail "the icon is not in the menu's icons"
    [ "$(listing)" = "$before" ] || fail "the folder changed"
    note "the menu entry starts the show from its folder, with its icon"
    ;;
  read-only)
    chmod 555 "$home/$folder"
    before=$(listing)
    start_show
    deadline=$((SECONDS + 60))
    while [ $SECONDS -lt $deadline ] && alive; do sleep 0.1; done
    alive && fail "still running in a read-only folder"
    wait "$app_pid"
    code=$?
    app_pid=""
    [ "$code" -ne 0 ] || fail "exit code 0 in a read-only folder"
    [ "$code" -ne 90 ] || fail "the root could not be entered"
    [ "$(wc -l <"$tmp/err")" = 1 ] || fail "not one line on standard error"
    grep -q "$folder" "$tmp/err" || fail "the line does not name the folder"
    [ "$(listing)" = "$before" ] || fail "the folder changed"
    note "exit code $code and one line: $(cat "$tmp/err")"
    ;;
  *) fail "no case $case_name" ;;
esac
