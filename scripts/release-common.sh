# Sourced with root set: what the release's builds share. Its version and
# time come from the tree, and its archives' bytes from their files alone.

# git describe, or the VERSION file of a tree without git.
release_version() {
  if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$root" describe --tags --always --dirty
  elif [ -f "$root/VERSION" ]; then
    head -1 "$root/VERSION"
  else
    echo "release: no git and no VERSION file: the version is unknown" >&2
    return 1
  fi
}

# The commit's time (or the VERSION file's), unless SOURCE_DATE_EPOCH is set.
release_time() {
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
  elif git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$root" log -1 --format=%ct
  else
    stat -c %Y "$root/VERSION"
  fi
}

# Compiler flags that keep the checkout's and BUILD's folder names out of
# the programs.
prefix_maps() {  # BUILD
  echo "-ffile-prefix-map=$root=. -ffile-prefix-map=$1=build"
}

# The viewer's text for PLATFORM (linux, windows or web), with the version.
viewer_text() {  # PLATFORM
  local title
  title="Tarnwick $(release_version)"
  printf '%s\n%s\n\n' "$title" "${title//?/=}"
  cat "$root/scripts/release/about.txt"
  echo
  cat "$root/scripts/release/$1.txt"
  echo
  cat "$root/scripts/release/keys.txt"
}

# Copies NAME... of FOLDER into a fresh STAGE/Tarnwick-VERSION/, programs
# with mode 755 and the rest 644, all at the release's time.
stage_release() {  # STAGE FOLDER NAME...
  local stage=$1 folder=$2 top
  shift 2
  top=$stage/Tarnwick-$(release_version)
  rm -rf "$stage"
  mkdir -p "$top"
  (cd "$folder" && cp -r "$@" "$top/")
  find "$top" -type d -exec chmod 755 {} +
  find "$top" -type f -perm /111 -exec chmod 755 {} +
  find "$top" -type f ! -perm /111 -exec chmod 644 {} +
  find "$stage" -exec touch -h -d "@$(release_time)" {} +
}

# STAGE's one folder as a tar.gz or a zip: its entries in name order, with
# their modes, the release's time, and no owner or system of their own.
pack_tar() {  # STAGE ARCHIVE
  (cd "$1" && tar --sort=name --format=gnu --mtime="@$(release_time)" --owner=0 --group=0 --numeric-owner \
    -cf - Tarnwick-*) | gzip -9n >"$2"
}
pack_zip() {  # STAGE ARCHIVE
  rm -f "$2"
  (cd "$1" && find Tarnwick-* -type f | LC_ALL=C sort | TZ=UTC zip -q -X -D -9 -@ "$2")
}
