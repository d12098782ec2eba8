#!/bin/sh
# Builds the demo and its benchmark, then prints the benchmark's figures: a few minutes once built.
# Section numbers, as in `scripts/bench.sh 1 5`, print only those sections.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
# only what the bench needs: the demo, its soundtrack and the bench itself
"$root/scripts/build.sh" "$root/build" lattice_bench
exec "$root/build/lattice_bench" "$@"
