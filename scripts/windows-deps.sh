#!/usr/bin/env bash
# Installs the MinGW-w64 cross compilers and Wine, then cross-builds SDL2,
# libopenmpt and libjpeg-turbo from Debian's own source packages as static
# libraries into a prefix outside the clone, keyed by versions and flags, so
# only the first build on a machine pays. Prints the prefix on standard output.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deb-source.sh"

packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  libz-mingw-w64-dev nasm wine wine64 dpkg-dev zip unzip
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "windows: installing ${missing[*]}" >&2
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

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

# The libraries' own files name the prefix: they are installed where they
# stay, and the prefix counts only once it is marked complete.
rm -rf "$prefix"
mkdir -p "$prefix"
step() {  # NAME COMMAND...
  local name=$1 start=$SECONDS
  shift
  echo "windows: building $name for Windows into $prefix ..." >&2
  "$@" >"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log" >&2; exit 1; }
  echo "windows: $name built in $((SECONDS - start)) s" >&2
}
cmake_dep() {  # SOURCE-DIR OPTION...
  local src=$1
  shift
  TARNWICK_WIN_PREFIX=$prefix cmake -S "$src" -B "$src/build-win" \
    -DCMAKE_TOOLCHAIN_FILE="$root/scripts/windows-toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$cflags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
  cmake --build "$src/build-win" -j"$(nproc)"
  cmake --install "$src/build-win"
}
openmpt_build() {
  cd "$work"/libopenmpt-*/
  ./configure "${openmpt_options[@]}" --prefix="$prefix" CFLAGS="$cflags" CXXFLAGS="$cflags" \
    CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
    PKG_CONFIG_LIBDIR=/usr/x86_64-w64-mingw32/lib/pkgconfig
  make -j"$(nproc)"
  make install
}

step libjpeg-turbo cmake_dep "$(echo "$work"/libjpeg-turbo-*/)" "${jpeg_options[@]}"
step SDL2 cmake_dep "$(echo "$work"/libsdl2-*/)" "${sdl_options[@]}"
step libopenmpt openmpt_build
touch "$prefix/.complete"
echo "$prefix"
