#!/usr/bin/env bash
# The node that Emscripten runs generated code with. Node 20 refuses the
# thread flag Emscripten's configure checks pass (it has threads built in),
# and its own fetch() would shadow the file reads of code made for node.
args=()
for a in "$@"; do
  [ "$a" = --experimental-wasm-threads ] || args+=("$a")
done
exec node --no-experimental-fetch "${args[@]}"
