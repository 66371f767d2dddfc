#!/usr/bin/env bash
# Builds the show for 64-bit Windows: installs what is missing, cross-builds the
# libraries once (scripts/windows-deps.sh), makes the data files natively in
# build/, cross-builds into build-win/ and leaves build-win/dist/ with
# Tarnwick.exe, Tarnwick.dat and Tarnwick-win64.zip. With "--tests" it also
# builds the tests that run under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
win_build=${WIN_BUILD_DIR:-$root/build-win}
source "$root/scripts/release-common.sh"
targets=(--target tarnwick tarnwick_dat)
[ "${1:-}" = --tests ] && targets=()

"$root/scripts/deps.sh"
prefix=$("$root/scripts/windows-deps.sh")

# The generators need this machine's fonts and libraries: the archive is
# native, as are the data program and the frame watcher the Wine cases compare
# and wait with.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tarnwick_archive_file tarnwick_icon_files tarnwick_dat e2e_frames -j"$(nproc)"

# Only now: the native build must find this machine's own libraries.
export TARNWICK_WIN_PREFIX=$prefix
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig

start=$SECONDS
cmake -S "$root" -B "$win_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/scripts/windows-toolchain.cmake" \
  -DTARNWICK_NATIVE_ARCHIVE="$build/data/tarnwick.arc" \
  -DTARNWICK_NATIVE_ICON="$build/content/tarnwick.ico" -DTARNWICK_VERSION="$(release_version)" \
  -DPKG_CONFIG_ARGN=--static -DZLIB_USE_STATIC_LIBS=ON \
  -DCMAKE_C_FLAGS="$(prefix_maps "$win_build")" -DCMAKE_CXX_FLAGS="$(prefix_maps "$win_build")" \
  -DCMAKE_EXE_LINKER_FLAGS="-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp" \
  -DCMAKE_CROSSCOMPILING_EMULATOR=wine >/dev/null
cmake --build "$win_build" "${targets[@]}" -j"$(nproc)"
echo "windows: cross build in $((SECONDS - start)) s" >&2

dist=$win_build/dist
rm -rf "$dist"
mkdir -p "$dist/Tarnwick"
# strip stamps the PE header with the time, unless it is given one: 0 is none.
SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip -o "$dist/Tarnwick/Tarnwick.exe" "$win_build/bin/tarnwick.exe"
SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip -o "$dist/Tarnwick/Tarnwick.dat" "$win_build/bin/Tarnwick.dat"
viewer_text windows | sed 's/$/\r/' >"$dist/Tarnwick/Tarnwick.txt"
# Static through and through: nothing but the system's own libraries.
for program in "$dist/Tarnwick/Tarnwick.exe" "$dist/Tarnwick/Tarnwick.dat"; do
  foreign=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' |
    grep -viE '^(kernel32|user32|gdi32|opengl32|glu32|msvcrt|advapi32|shell32|ole32|oleaut32|imm32|winmm|version|setupapi|rpcrt4|cfgmgr32|dinput8|ws2_32)\.dll$' || true)
  if [ -n "$foreign" ]; then
    echo "windows: $program needs $foreign" >&2
    exit 1
  fi
done
(cd "$dist/Tarnwick" && zip -q -X ../Tarnwick-win64.zip Tarnwick.exe Tarnwick.dat Tarnwick.txt)
mv "$dist/Tarnwick/"* "$dist/"
rmdir "$dist/Tarnwick"
echo "windows: $dist/Tarnwick-win64.zip" >&2
