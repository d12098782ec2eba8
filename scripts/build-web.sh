#!/bin/sh
# Builds the demo for browsers and writes build-web/ with index.html,
# lattice_spin.js, lattice_spin.wasm and anthem.ogg and nothing else: a folder
# for any static web host. Emscripten comes from Debian and builds in
# build-emscripten/; the soundtrack is the Linux build's, the same bytes.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-web"
emscripten="$root/build-emscripten"
"$root/scripts/deps.sh"
"$root/scripts/packages.sh" emscripten

# the soundtrack comes from the Linux build of the tool: the same bytes on every system
"$root/scripts/build.sh" "$root/build" anthem_ogg
"$root/scripts/build.sh" --emscripten "$emscripten" -- -DCMAKE_BUILD_TYPE=Release

rm -rf "$out"
mkdir -p "$out"
cp "$emscripten/index.html" "$emscripten/lattice_spin.js" "$emscripten/lattice_spin.wasm" "$root/build/anthem.ogg" "$out/"
echo "Built for browsers: $out (index.html, lattice_spin.js, lattice_spin.wasm, anthem.ogg)"
