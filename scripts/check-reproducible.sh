#!/usr/bin/env bash
# Builds the release of the commit checked out here twice, each in a fresh
# clone of its own in another folder, one after the other, and compares the
# archives byte for byte. Changes not committed are in neither. The clones
# go into FOLDER (a fresh temporary one by default), removed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-$(mktemp -d)}
trap 'rm -rf "$work"' EXIT
commit=$(git -C "$root" rev-parse HEAD)

clones=("$work/first" "$work/again/second")
for clone in "${clones[@]}"; do
  start=$SECONDS
  mkdir -p "$(dirname "$clone")"
  git clone -q --no-checkout "$root" "$clone"
  git -C "$clone" checkout -q "$commit"
  "$clone/scripts/release.sh" >"$clone.log" 2>&1 || { tail -30 "$clone.log" >&2; exit 1; }
  echo "reproducible: built $commit in $clone in $((SECONDS - start)) s" >&2
done

status=0
listing() { (cd "$1/build-release" && ls); }
[ "$(listing "${clones[0]}")" = "$(listing "${clones[1]}")" ] || {
  echo "reproducible: the two builds made different files" >&2
  status=1
}
for file in $(listing "${clones[0]}"); do
  if cmp -s "${clones[0]}/build-release/$file" "${clones[1]}/build-release/$file"; then
    echo "reproducible: $file identical" >&2
  else
    echo "reproducible: $file differs" >&2
    status=1
  fi
done
exit $status
