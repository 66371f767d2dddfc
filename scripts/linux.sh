#!/usr/bin/env bash
# Builds the show for any x86-64 Linux desktop: installs what is missing,
# builds the libraries once (scripts/linux-deps.sh), makes the data archive
# and the icon natively in build/, builds the show and the data program
# against the static libraries into build-linux/ and leaves build-linux/dist/
# as the release's folder holds it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
linux_build=${LINUX_BUILD_DIR:-$root/build-linux}
source "$root/scripts/release-common.sh"

"$root/scripts/deps.sh"
prefix=$("$root/scripts/linux-deps.sh")

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tarnwick_archive_file tarnwick_icon_files -j"$(nproc)"

# The static libraries come first; this machine's own only for what every
# desktop has, which the linker keeps only where used.
start=$SECONDS
PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:$(pkg-config --variable pc_path pkg-config) \
  cmake -S "$root" -B "$linux_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNWICK_NATIVE_ARCHIVE="$build/data/tarnwick.arc" \
  -DCMAKE_PREFIX_PATH="$prefix" -DPKG_CONFIG_ARGN=--static -DZLIB_USE_STATIC_LIBS=ON \
  -DJPEG_LIBRARY="$prefix/lib/libjpeg.a" -DJPEG_INCLUDE_DIR="$prefix/include" \
  -DOPENGL_glu_LIBRARY="$prefix/lib/libGLU.a" -DOpenGL_GL_PREFERENCE=LEGACY \
  -DCMAKE_C_FLAGS="$(prefix_maps "$linux_build")" -DCMAKE_CXX_FLAGS="$(prefix_maps "$linux_build")" \
  -DCMAKE_EXE_LINKER_FLAGS="-static-libgcc -static-libstdc++ -Wl,--as-needed" >/dev/null
cmake --build "$linux_build" --target tarnwick tarnwick_dat -j"$(nproc)"
echo "linux: build in $((SECONDS - start)) s" >&2

dist=$linux_build/dist
rm -rf "$dist"
mkdir -p "$dist/bin"
strip -o "$dist/bin/tarnwick" "$linux_build/bin/tarnwick"
strip -o "$dist/bin/Tarnwick.dat" "$linux_build/bin/Tarnwick.dat"
# Only glibc and what every desktop carries; SDL loads the rest itself.
for program in "$dist/bin/tarnwick" "$dist/bin/Tarnwick.dat"; do
  foreign=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
    grep -vE '^(libc|libm|libdl|libpthread|librt|ld-linux-x86-64)\.so\.[0-9]+$|^(libGL\.so\.1|libOpenGL\.so\.0|libGLX\.so\.0|libX11\.so\.6|libpulse\.so\.0)$' || true)
  if [ -n "$foreign" ]; then
    echo "linux: $program needs" $foreign >&2
    exit 1
  fi
done
install -m 755 "$root/scripts/release/Tarnwick" "$dist/Tarnwick"
# File managers start a desktop file only when it may be run.
install -m 755 "$root/scripts/release/Tarnwick.desktop" "$dist/Tarnwick.desktop"
install -m 644 "$build/content/tarnwick.png" "$dist/Tarnwick.png"
viewer_text linux >"$dist/Tarnwick.txt"
echo "linux: $dist" >&2
