# Sourced: a PulseAudio server of our own, for tests and headless runs. It
# lives in a private runtime folder with one null sink and the native socket,
# and reads no configuration of the machine.
#   sound_server_start NAME   exports PULSE_SERVER and SDL_AUDIODRIVER=pulseaudio,
#                             or says why not and returns 1
#   sound_server_stop         ends it and removes its folder

sound_server_start() {  # SINK-NAME
  command -v pulseaudio >/dev/null && command -v pactl >/dev/null || {
    echo "sound server: pulseaudio is not installed" >&2
    return 1
  }
  sound_server_dir=$(mktemp -d)
  # The server takes its runtime folder from XDG_RUNTIME_DIR and its state
  # from HOME; neither may be the machine's.
  local log=$sound_server_dir/server.log
  XDG_RUNTIME_DIR=$sound_server_dir HOME=$sound_server_dir PULSE_STATE_PATH=$sound_server_dir/state \
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disallow-exit \
      --load="module-null-sink sink_name=$1" \
      --load="module-native-protocol-unix socket=$sound_server_dir/native auth-anonymous=1" \
      --log-target=file:"$log" >/dev/null 2>&1 &
  sound_server_pid=$!
  export PULSE_SERVER=unix:$sound_server_dir/native
  local waited=0
  until pactl info >/dev/null 2>&1; do
    if ! kill -0 "$sound_server_pid" 2>/dev/null || [ $waited -ge 100 ]; then
      echo "sound server: PulseAudio did not start: $(tail -n 3 "$log" 2>/dev/null | tr '\n' ' ')" >&2
      sound_server_stop
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  pactl set-default-sink "$1" >/dev/null
  export SDL_AUDIODRIVER=pulseaudio
}

sound_server_stop() {
  if [ -n "${sound_server_pid:-}" ]; then
    kill "$sound_server_pid" 2>/dev/null || true
    wait "$sound_server_pid" 2>/dev/null || true
  fi
  if [ -n "${sound_server_dir:-}" ]; then rm -rf "$sound_server_dir"; fi
  unset PULSE_SERVER sound_server_pid sound_server_dir
}
