#!/usr/bin/env bash
# What the release's folder holds, without running anything: SHA256SUMS over
# exactly the three archives and matching them; each archive one folder
# Tarnwick-VERSION/ with the viewer's text; the Linux programs needing only
# glibc's libraries, libGL, libX11 and libpulse; the Windows program stating
# VERSION in its version resource. Usage: release_archives.sh FOLDER VERSION
set -uo pipefail
out=$1
version=$2
top=Tarnwick-$version
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL [release.archives]: $*" >&2; failed=1; }
note() { echo "[release.archives] $*"; }

archives=("$top-linux-x86_64.tar.gz" "$top-win64.zip" "$top-web.zip")
listed=$(awk '{ print $2 }' "$out/SHA256SUMS" | LC_ALL=C sort)
[ "$listed" = "$(printf '%s\n' "${archives[@]}" | LC_ALL=C sort)" ] ||
  fail "SHA256SUMS lists '$(echo $listed)', not the three archives of $version"
(cd "$out" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the archives"

for archive in "${archives[@]}"; do
  unpacked=$tmp/${archive%%.*}
  mkdir -p "$unpacked"
  case "$archive" in
    *.tar.gz) tar -xzf "$out/$archive" -C "$unpacked" ;;
    *.zip) unzip -q "$out/$archive" -d "$unpacked" ;;
  esac || { fail "$archive does not unpack"; continue; }
  [ "$(ls -A "$unpacked")" = "$top" ] || fail "$archive holds '$(ls -A "$unpacked" | tr '\n' ' ')', not one folder $top"
  text=$unpacked/$top/Tarnwick.txt
  grep -q "^Tarnwick $version" "$text" && grep -q "Escape" "$text" && grep -q "F1" "$text" ||
    fail "$archive: no Tarnwick.txt naming $version and the keys"
done

linux=$tmp/${archives[0]%%.*}/$top
for program in "$linux/bin/tarnwick" "$linux/bin/Tarnwick.dat"; do
  needed=$(readelf -d "$program" 2>/dev/null | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [ -n "$needed" ] || { fail "$program: no dynamic section"; continue; }
  for library in $needed; do
    case "$library" in
      libc.so.6 | libm.so.6 | libdl.so.2 | libpthread.so.0 | librt.so.1 | ld-linux-x86-64.so.2) ;;
      libGL.so.1 | libOpenGL.so.0 | libGLX.so.0 | libX11.so.6 | libpulse.so.0) ;;
      *) fail "$(basename "$program") needs $library" ;;
    esac
  done
  note "$(basename "$program") needs only" $needed
done

# The version resource's strings are UTF-16, each key then its value, each
# ended by a null.
exe=$tmp/${archives[1]%%.*}/$top/Tarnwick.exe
x86_64-w64-mingw32-objcopy -O binary -j .rsrc "$exe" "$tmp/rsrc" || fail "Tarnwick.exe has no resources"
for key in FileVersion ProductVersion; do
  stated=$(iconv -f UTF-16LE -t UTF-8 -c "$tmp/rsrc" | tr '\0' '\n' |
    awk -v key="$key" '$0 ~ key "$" { while ((getline line) > 0 && line == "") ; print line; exit }')
  [ "$stated" = "$version" ] || fail "Tarnwick.exe states $key '$stated', not '$version'"
done
note "Tarnwick.exe states version $version"
exit $failed
