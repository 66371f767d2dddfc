#!/usr/bin/env bash
# Runs browser cases in Debian's Chromium, Firefox and WebKit:
#   tests/web/run.sh [case.test.mjs ...]   (default: every *.test.mjs here)
# Needs node >= 20 with npm (Debian's nodejs), chromium, firefox-esr,
# webkit2gtk-driver, xvfb and openbox (scripts/web-deps.sh installs them all);
# TARNWICK_WEB_ENGINES=chromium,firefox names fewer engines, CHROMIUM, FIREFOX
# and WEBKIT_DRIVER other browsers. The npm packages come from the lock file,
# once. Without a PULSE_SERVER the run starts a sound server of its own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "web tests: $tool is missing (Debian's nodejs brings both)" >&2; exit 2; }
done
declare -A browsers=(
  [chromium]="${CHROMIUM:-/usr/bin/chromium} chromium"
  [firefox]="${FIREFOX:-/usr/bin/firefox-esr} firefox-esr"
  [webkit]="${WEBKIT_DRIVER:-/usr/bin/WebKitWebDriver} webkit2gtk-driver"
)
IFS=, read -ra engines <<<"${TARNWICK_WEB_ENGINES:-chromium,firefox,webkit}"
for engine in "${engines[@]}"; do
  [ -n "${browsers[$engine]:-}" ] || { echo "web tests: no engine called $engine" >&2; exit 2; }
  read -r browser package <<<"${browsers[$engine]}"
  [ -x "$browser" ] || { echo "web tests: no browser at $browser (apt-get install $package)" >&2; exit 2; }
done
if [ "${#engines[@]}" -gt 1 ] || [ "${engines[0]}" != chromium ]; then
  for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "web tests: $tool is missing (apt-get install xvfb openbox)" >&2; exit 2; }
  done
fi

# npm leaves its own copy of the lock inside node_modules: while that is newer
# than ours the install is current, and nothing touches the network.
installed=$here/node_modules/.package-lock.json
if [ ! -f "$installed" ] || [ "$here/package-lock.json" -nt "$installed" ]; then
  npm ci --prefix "$here" --no-audit --no-fund --prefer-offline >&2
fi

# Firefox opens no sound at all without a server, and the page waits for it.
if [ -z "${PULSE_SERVER:-}" ]; then
  source "$here/../../scripts/sound_server.sh"
  trap sound_server_stop EXIT
  sound_server_start tarnwick_web
fi

# Files given run one at a time. Of the whole set, the files whose cases
# judge the page's speed or sound run one at a time first; then the stepped
# frames and the whole show, which a busy machine only slows, side by side.
# Within a file the engines run side by side where its cases allow.
if [ $# -gt 0 ]; then
  node --test --test-concurrency=1 "$@"
  exit
fi
beside=(frames whole_show)
alone=()
for file in "$here"/*.test.mjs; do
  name=$(basename "$file" .test.mjs)
  [[ " ${beside[*]} " == *" $name "* ]] || alone+=("$file")
done
status=0
node --test --test-concurrency=1 "${alone[@]}" || status=$?
node --test --test-concurrency="${#beside[@]}" $(printf "$here/%s.test.mjs " "${beside[@]}") || status=$?
exit "$status"
