#!/bin/sh
# Builds everything and runs every test; the tests that need an X server start their own Xvfb.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build"
cd "$root/build"
ctest --output-on-failure -j 2
