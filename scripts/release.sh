#!/usr/bin/env bash
# Builds the show for Linux, Windows and the browser and leaves build-release/
# with one archive for each, every one holding the folder Tarnwick-VERSION/,
# and SHA256SUMS over the three. The version and the time in the archives
# come from the tree (git describe and the commit's time), so one commit
# gives the same bytes wherever it is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${RELEASE_DIR:-$root/build-release}
source "$root/scripts/release-common.sh"
version=$(release_version)
SOURCE_DATE_EPOCH=$(release_time)
export SOURCE_DATE_EPOCH

"$root/scripts/linux.sh"
"$root/scripts/windows.sh"
"$root/scripts/web.sh"

rm -rf "$out"
mkdir -p "$out"
stage=$out/stage
name=Tarnwick-$version
stage_release "$stage" "${LINUX_BUILD_DIR:-$root/build-linux}/dist" .
pack_tar "$stage" "$out/$name-linux-x86_64.tar.gz"
stage_release "$stage" "${WIN_BUILD_DIR:-$root/build-win}/dist" Tarnwick.exe Tarnwick.dat Tarnwick.txt
pack_zip "$stage" "$out/$name-win64.zip"
stage_release "$stage" "${WEB_BUILD_DIR:-$root/build-web}/dist" .
pack_zip "$stage" "$out/$name-web.zip"
rm -rf "$stage"
(cd "$out" && sha256sum -- *.tar.gz *.zip >SHA256SUMS)
echo "release: $out" >&2
