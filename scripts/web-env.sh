# Sourced: the settings Debian's Emscripten needs on this machine's node.
export NODE_PATH=/usr/share/nodejs
export EM_NODE_JS=${EM_NODE_JS:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/web-node.sh}
