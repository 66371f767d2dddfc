#!/usr/bin/env bash
# Builds zlib, libjpeg-turbo, GLU, SDL2 and libopenmpt from Debian's own
# source packages as static libraries for the portable Linux programs, into a
# prefix outside the clone, keyed by versions and flags, so only the first
# build on a machine pays. SDL2 keeps loading its video and audio backends
# at run time. Prints the prefix on standard output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
label=linux
source "$root/scripts/deb-source.sh"

# What SDL2 needs to build its X11, Wayland, PulseAudio and ALSA backends.
packages=(
  dpkg-dev nasm libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxfixes-dev
  libxss-dev libxinerama-dev libxxf86vm-dev libwayland-dev libwayland-bin wayland-protocols
  libxkbcommon-dev libegl-dev libgl-dev libpulse-dev libasound2-dev
)
install_missing "${packages[@]}"

zlib_version=1:1.2.13.dfsg-1
sdl_version=2.26.5+dfsg-1
openmpt_version=0.6.9-1
jpeg_version=1:2.1.5-2
glu_version=9.0.2-1.1
cflags="-O2 -fPIC"
sdl_options=(
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_STATIC_PIC=ON -DSDL_TEST=OFF
  -DSDL_KMSDRM=OFF -DSDL_PIPEWIRE=OFF -DSDL_JACK=OFF -DSDL_SNDIO=OFF -DSDL_LIBSAMPLERATE=OFF
  -DSDL_WAYLAND_LIBDECOR=OFF -DSDL_IBUS=OFF -DSDL_DBUS=OFF -DSDL_HIDAPI_LIBUSB=OFF
)
jpeg_options=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
glu_options=(--enable-static --disable-shared)
openmpt_options=(
  --enable-static --disable-shared --disable-openmpt123
  --disable-examples --disable-tests --disable-doxygen-doc --with-zlib
  --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile
  --without-portaudio --without-portaudiocpp --without-pulseaudio
  --without-sndfile --without-flac
)
compiler=$(g++ -dumpfullversion)
cache=${TARNWICK_LINUX_CACHE:-/var/cache/tarnwick-linux}
use_cached_prefix "$cache" "$compiler" "$zlib_version" "$sdl_version" "$openmpt_version" "$jpeg_version" \
  "$glu_version" "$cflags" "${sdl_options[*]}" "${jpeg_options[*]}" "${glu_options[*]}" "${openmpt_options[*]}"

start_work "$cache" tarnwick-linux-src
fetch_sources "zlib=$zlib_version" "libsdl2=$sdl_version" "libopenmpt=$openmpt_version" \
  "libjpeg-turbo=$jpeg_version" "libglu=$glu_version"

# The work folder's name stays out of the libraries' file names.
cflags="$cflags -ffile-prefix-map=$work=."
cmake=(cmake)
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
configure_dep() {  # PACKAGE OPTION...
  cd "$(source_dir "$1")" && shift &&
    ./configure --prefix="$prefix" --libdir="$prefix/lib" CFLAGS="$cflags" CXXFLAGS="$cflags" "$@" &&
    make -j"$(nproc)" &&
    make install
}
zlib_build() {
  cd "$(source_dir zlib)" &&
    CFLAGS="$cflags" ./configure --static --prefix="$prefix" &&
    make -j"$(nproc)" libz.a &&
    make install
}

step SDL2 cmake_dep "$(source_dir libsdl2)" "${sdl_options[@]}" &
sdl=$!
step zlib zlib_build
step libjpeg-turbo cmake_dep "$(source_dir libjpeg-turbo)" "${jpeg_options[@]}" -DCMAKE_INSTALL_LIBDIR="$prefix/lib"
step GLU configure_dep libglu "${glu_options[@]}"
step libopenmpt configure_dep libopenmpt "${openmpt_options[@]}" \
  ZLIB_CFLAGS="-I$prefix/include" ZLIB_LIBS="-L$prefix/lib -lz"
wait "$sdl"
finish_work
