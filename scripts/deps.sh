#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the show and the tests need and
# this machine lacks. Safe to run again: it does nothing when all is there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config googletest libgtest-dev libbenchmark-dev
  libsdl2-dev libopenmpt-dev libxmp-dev libjpeg62-turbo-dev zlib1g-dev libpng-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri libegl-dev libgles-dev libegl-mesa0 libfreetype-dev fonts-dejavu-core
  libx11-dev libxdamage-dev xvfb xauth xdotool x11-utils xkbset openbox ffmpeg clang libclang-rt-14-dev valgrind
  pulseaudio pulseaudio-utils libpulse-dev
  # SDL draws its X11 message boxes with a core font that only these provide.
  xfonts-base
)

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" != "install ok installed" ]; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
