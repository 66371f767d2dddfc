#!/bin/sh
# Runs COMMAND as nobody, as a viewer runs the show from a folder of their
# own: for root, in a mount namespace of its own with each FOLDER (the clone,
# its build) behind an empty folder only root may enter, as a clone in root's
# home is. A program that still needs a file from the build tree fails here on
# every run, not only in a private clone. Anyone but root runs COMMAND as is,
# since their permissions already hold.
# Usage: run_as_nobody.sh FOLDER... -- COMMAND [ARG...]
set -eu
if [ "$(id -u)" != 0 ]; then
  while [ "$1" != -- ]; do shift; done
  shift
  exec "$@"
fi
# Inner folders first: once an outer one is covered they are out of sight.
exec unshare --mount --propagation private -- sh -c '
  set -euf
  hide=""
  while [ "$1" != -- ]; do hide="$1
$hide"; shift; done
  shift
  IFS="
"
  for folder in $(printf "%s" "$hide" | sort -r); do
    if [ -d "$folder" ]; then
      mount -t tmpfs -o mode=700,size=1k tarnwick-private "$folder"
    fi
  done
  exec setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
' sh "$@"
