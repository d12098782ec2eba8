#!/bin/sh
# Builds and runs the long exactness check of the culled sponge: 2160 frames of the demo and 1000 views
# spread over all turns (or as many as the first argument says), each byte for byte against the single
# list, at the demo's level or the one the second argument names (1 to 4).
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build" lattice_cull_check
exec "$root/build/lattice_cull_check" "$@"
