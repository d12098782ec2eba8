#!/bin/sh
# Builds the demo for browsers and writes build-web/ with the page, its code,
# the soundtrack, its app manifest, icons and preview picture, and its service
# worker, and nothing else: a folder for any static web host. Emscripten comes
# from Debian and builds in build-emscripten/; the soundtrack is the Linux
# build's, the same bytes; the icons are packaging/icons/'s.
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
cp "$emscripten/index.html" "$emscripten/lattice_spin.js" "$root/build/anthem.ogg" \
   "$root/web/lattice_spin.webmanifest" "$root/web/preview.png" "$out/"
for icon in 192 512 maskable-192 maskable-512; do
  cp "$root/packaging/icons/lattice-spin-$icon.png" "$out/"
done
# The service worker carries the build's name, a digest of every other
# file's bytes: a browser that sees it change installs the new build.
build="$(cd "$out" && cat $(ls | LC_ALL=C sort) | sha256sum | cut -c1-16)"
sed "s/^const build = \".*\";$/const build = \"$build\";/" "$root/web/service_worker.js" >"$out/service_worker.js"
grep -q "^const build = \"$build\";$" "$out/service_worker.js"
echo "Built for browsers: $out ($(cd "$out" && ls | tr '\n' ' ' | sed 's/ $//'))"
