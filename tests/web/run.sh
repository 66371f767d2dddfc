#!/usr/bin/env bash
# Runs browser cases against Debian's Chromium:
#   tests/web/run.sh [case.test.mjs ...]   (default: every *.test.mjs here)
# Needs node >= 20 with npm (Debian's nodejs) and chromium; CHROMIUM overrides
# the browser's path. The npm packages come from the lock file, once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "web tests: $tool is missing (Debian's nodejs brings both)" >&2; exit 2; }
done
browser=${CHROMIUM:-/usr/bin/chromium}
[ -x "$browser" ] || { echo "web tests: no browser at $browser (apt-get install chromium)" >&2; exit 2; }

# npm leaves its own copy of the lock inside node_modules: while that is newer
# than ours the install is current, and nothing touches the network.
installed=$here/node_modules/.package-lock.json
if [ ! -f "$installed" ] || [ "$here/package-lock.json" -nt "$installed" ]; then
  npm ci --prefix "$here" --no-audit --no-fund --prefer-offline >&2
fi

[ $# -gt 0 ] || set -- "$here"/*.test.mjs
# One browser at a time: the machine has two cores.
exec node --test --test-concurrency=1 "$@"
