#!/usr/bin/env bash
# The release pass: builds the release (scripts/release.sh) and tests its
# archives as viewers meet them: what they hold (tests/release_archives.sh);
# the Linux one unpacked and played in a minimal Debian root
# (scripts/linux-root.sh, tests/release_linux.sh); the Windows one's program
# played under Wine (the Wine cases' no-then-escape); the web one served by a
# bare static server in headless Chromium (tests/web/release_zip.mjs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${RELEASE_DIR:-$root/build-release}
source "$root/scripts/release-common.sh"
version=$(release_version)
top=Tarnwick-$version

"$root/scripts/release.sh"
start=$SECONDS
debian_root=$("$root/scripts/linux-root.sh")
cmake --build "$build" --target e2e_frames -j"$(nproc)" >/dev/null

status=0
bash "$root/tests/release_archives.sh" "$out" "$version" || status=1
for case in plays read-only menu; do
  bash "$root/tests/release_linux.sh" "$case" "$out/$top-linux-x86_64.tar.gz" "$debian_root" \
    "$build/bin/e2e_frames" || status=1
done

unzipped=$(mktemp -d)
trap 'rm -rf "$unzipped"' EXIT
unzip -q "$out/$top-win64.zip" -d "$unzipped"
"$root/scripts/wine-session.sh" bash "$root/tests/wine_e2e.sh" no-then-escape "$unzipped/$top" \
  "$build/bin/Tarnwick.dat" || status=1

TARNWICK_WEB_ZIP=$out/$top-web.zip "$root/tests/web/run.sh" "$root/tests/web/release_zip.mjs" || status=1
echo "release: tests in $((SECONDS - start)) s" >&2
exit $status
