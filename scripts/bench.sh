#!/bin/sh
# Builds the demo and its benchmark, then prints the benchmark's figures: about a minute once built.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build"
exec "$root/build/lattice_bench"
