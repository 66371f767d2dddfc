#!/usr/bin/env bash
# Installs Debian's Emscripten, the three browser engines (with openbox for
# their X displays) and Node's packages for the browser build, then builds
# zlib, libjpeg-turbo, SDL2 and libopenmpt from Debian's own source packages
# as static WebAssembly libraries into a prefix outside the clone, keyed by
# versions and flags, so only the first build on a machine pays. Prints the
# prefix on standard output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/web-env.sh"
label=web
source "$root/scripts/deb-source.sh"

packages=(emscripten chromium firefox-esr webkit2gtk-driver openbox xvfb nodejs dpkg-dev)
# The browser tests' driver comes with npm: Debian's, unless the machine's
# node brings its own.
command -v npm >/dev/null || packages+=(npm)
install_missing "${packages[@]}"

zlib_version=1:1.2.13.dfsg-1
sdl_version=2.26.5+dfsg-1
openmpt_version=0.6.9-1
jpeg_version=1:2.1.5-2
cflags="-O2"
sdl_options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF)
jpeg_options=(-DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF)
openmpt_options=(
  --host=wasm32 --enable-static --disable-shared --disable-openmpt123
  --disable-examples --disable-tests --disable-doxygen-doc --with-zlib
  --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile
  --without-portaudio --without-portaudiocpp --without-pulseaudio
  --without-sndfile --without-flac
)
# libopenmpt reports a damaged module by throwing.
openmpt_flags="$cflags -fexceptions"
compiler=$(cat /usr/share/emscripten/emscripten-version.txt)
cache=${TARNWICK_WEB_CACHE:-/var/cache/tarnwick-web}
use_cached_prefix "$cache" "$compiler" "$zlib_version" "$sdl_version" "$openmpt_version" "$jpeg_version" \
  "$cflags" "$openmpt_flags" "${sdl_options[*]}" "${jpeg_options[*]}" "${openmpt_options[*]}"

start_work "$cache" tarnwick-web-src
fetch_sources "zlib=$zlib_version" "libsdl2=$sdl_version" \
  "libopenmpt=$openmpt_version" "libjpeg-turbo=$jpeg_version"

cmake=(emcmake cmake)
zlib_build() {
  cd "$(source_dir zlib)" &&
    CFLAGS="$cflags" emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j"$(nproc)" libz.a &&
    emmake make install
}
openmpt_build() {
  cd "$(source_dir libopenmpt)" &&
    emconfigure ./configure "${openmpt_options[@]}" --prefix="$prefix" \
      CFLAGS="$openmpt_flags" CXXFLAGS="$openmpt_flags" \
      PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" ZLIB_CFLAGS="-I$prefix/include" ZLIB_LIBS="-L$prefix/lib -lz" &&
    emmake make -j"$(nproc)" &&
    emmake make install
}

# SDL2's configure links a program for each of its many checks and keeps one
# core busy for most of the build; the others build beside it.
step SDL2 cmake_dep "$(source_dir libsdl2)" "${sdl_options[@]}" &
sdl=$!
step zlib zlib_build
step libjpeg-turbo cmake_dep "$(source_dir libjpeg-turbo)" "${jpeg_options[@]}"
step libopenmpt openmpt_build
wait "$sdl"
finish_work
