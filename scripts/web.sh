#!/usr/bin/env bash
# Builds the show for the browser: installs what is missing, builds the
# libraries once (scripts/web-deps.sh), makes the data archive natively in
# build/, builds with Emscripten into build-web/ and leaves build-web/dist/
# ready to serve: index.html, its style, script and icon, tarnwick.js and
# tarnwick.wasm (which carries the data), and the viewer's text.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
web_build=${WEB_BUILD_DIR:-$root/build-web}
source "$root/scripts/release-common.sh"

"$root/scripts/deps.sh"
prefix=$("$root/scripts/web-deps.sh")
source "$root/scripts/web-env.sh"

# The generators need this machine's fonts and libraries: the archive and the
# icon are native.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tarnwick_archive_file tarnwick_icon_files -j"$(nproc)"

start=$SECONDS
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
emcmake cmake -S "$root" -B "$web_build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
  -DTARNWICK_NATIVE_ARCHIVE="$build/data/tarnwick.arc" >/dev/null
cmake --build "$web_build" --target tarnwick -j"$(nproc)"
echo "web: build in $((SECONDS - start)) s" >&2

dist=$web_build/dist
rm -rf "$dist"
mkdir -p "$dist"
cp "$web_build/bin/tarnwick.js" "$web_build/bin/tarnwick.wasm" "$dist/"
cp "$root/platform/web/page.css" "$root/platform/web/page.js" "$dist/"
cp "$build/content/tarnwick_page.png" "$dist/tarnwick.png"
sed "s/@WASM_BYTES@/$(stat -c %s "$dist/tarnwick.wasm")/" "$root/platform/web/index.html" >"$dist/index.html"
viewer_text web >"$dist/Tarnwick.txt"
echo "web: $dist" >&2
