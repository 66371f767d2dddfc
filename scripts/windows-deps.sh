#!/usr/bin/env bash
# Installs the MinGW-w64 cross compilers and Wine, then cross-builds SDL2,
# libopenmpt and libjpeg-turbo from Debian's own source packages as static
# libraries into a prefix outside the clone, keyed by versions and flags, so
# only the first build on a machine pays. Prints the prefix on standard output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
label=windows
source "$root/scripts/deb-source.sh"

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  libz-mingw-w64-dev nasm wine wine64 dpkg-dev zip unzip
)
install_missing "${packages[@]}"

sdl_version=2.26.5+dfsg-1
openmpt_version=0.6.9-1
jpeg_version=1:2.1.5-2
cflags="-O2"
sdl_options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF)
jpeg_options=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF)
openmpt_options=(
  --host=x86_64-w64-mingw32 --enable-static --disable-shared --disable-openmpt123
  --disable-examples --disable-tests --disable-doxygen-doc --with-zlib
  --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile
  --without-portaudio --without-portaudiocpp --without-pulseaudio
  --without-sndfile --without-flac
)
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
cache=${TARNWICK_WIN_CACHE:-/var/cache/tarnwick-win}
use_cached_prefix "$cache" "$compiler" "$sdl_version" "$openmpt_version" "$jpeg_version" "$cflags" \
  "${sdl_options[*]}" "${jpeg_options[*]}" "${openmpt_options[*]}" \
  "$(cat "$root/scripts/windows-toolchain.cmake")"

start_work "$cache" tarnwick-win-src
fetch_sources "libsdl2=$sdl_version" "libopenmpt=$openmpt_version" \
  "libjpeg-turbo=$jpeg_version"

export TARNWICK_WIN_PREFIX=$prefix
cmake=(cmake -DCMAKE_TOOLCHAIN_FILE="$root/scripts/windows-toolchain.cmake")
openmpt_build() {
  cd "$(source_dir libopenmpt)" &&
    ./configure "${openmpt_options[@]}" --prefix="$prefix" CFLAGS="$cflags" CXXFLAGS="$cflags" \
      CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
      PKG_CONFIG_LIBDIR=/usr/x86_64-w64-mingw32/lib/pkgconfig &&
    make -j"$(nproc)" &&
    make install
}

step libjpeg-turbo cmake_dep "$(source_dir libjpeg-turbo)" "${jpeg_options[@]}"
step SDL2 cmake_dep "$(source_dir libsdl2)" "${sdl_options[@]}"
step libopenmpt openmpt_build
finish_work
