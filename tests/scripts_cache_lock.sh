#!/usr/bin/env bash
# Two builds into one library cache at once (scripts/deb-source.sh): the
# second waits for the first, then takes what it built, and builds nothing.
# The build is a stand-in that holds until the case lets it finish.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cat >"$tmp/deps.sh" <<EOF
#!/usr/bin/env bash
set -euo pipefail
label=stand-in
source "$root/scripts/deb-source.sh"
use_cached_prefix "$tmp/cache" stand-in 1
start_work "$tmp/cache" tarnwick-stand-in-src
echo "building \$\$" >&2
read -r _ <"$tmp/go"
echo "\$\$" >>"$tmp/builds"
finish_work
EOF
chmod +x "$tmp/deps.sh"
mkfifo "$tmp/go"

# Polls for a line in FILE, for at most 30 s.
wait_for() {  # PATTERN FILE
  local end=$((SECONDS + 30))
  until grep -q "$1" "$2" 2>/dev/null; do
    [ $SECONDS -lt $end ] || fail "no \"$1\" in $2 after 30 s: $(cat "$2" 2>/dev/null)"
    sleep 0.05
  done
}

"$tmp/deps.sh" >"$tmp/first.out" 2>"$tmp/first.err" &
pids+=($!)
wait_for building "$tmp/first.err"
"$tmp/deps.sh" >"$tmp/second.out" 2>"$tmp/second.err" &
pids+=($!)
wait_for "waiting for another build\|building" "$tmp/second.err"
grep -q building "$tmp/second.err" && fail "the second build started beside the first"
echo go >"$tmp/go"
wait "${pids[0]}" || fail "the first build failed: $(cat "$tmp/first.err")"
wait "${pids[1]}" || fail "the second build failed: $(cat "$tmp/second.err")"
pids=()

[ "$(wc -l <"$tmp/builds")" = 1 ] || fail "built $(wc -l <"$tmp/builds") times"
first=$(cat "$tmp/first.out")
[ -n "$first" ] && [ -f "$first/.complete" ] || fail "the first build left no complete prefix: '$first'"
[ "$(cat "$tmp/second.out")" = "$first" ] || fail "the second build gave '$(cat "$tmp/second.out")', not $first"
echo "PASS: the second build waited for the first and took its prefix"
