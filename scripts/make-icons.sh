#!/bin/sh
# Draws the icon afresh from the demo's own renderer into packaging/icons/: a
# PNG of each size from 16 to 256 pixels, lattice-spin.ico of them all for the
# Windows build, lattice-spin.svg, and the page's icons of 192 and 512 pixels,
# plain and maskable. The files are kept in the repository;
# run this after a change to the sponge's look, and commit what it writes.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build" icon_tool
mkdir -p "$root/packaging/icons"
"$root/build/icon_tool" "$root/packaging/icons"
ls -l "$root/packaging/icons"
