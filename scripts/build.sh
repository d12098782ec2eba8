#!/bin/sh
# Configures a build folder and builds in it: the one way the project's scripts build.
#     scripts/build.sh [--emscripten] [FOLDER [TARGET...]] [-- CMAKE_OPTION...]
# FOLDER defaults to build/, the targets to everything. The project's own
# options that are not given after -- go back to their defaults, so that no
# earlier build's choice stays behind in the folder. --emscripten configures
# with Emscripten's emcmake, for the browser build.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
configure="cmake"
if [ "${1:-}" = "--emscripten" ]; then
  # Debian's emscripten finds Debian's JavaScript modules (acorn) only here,
  # whichever node is first on the PATH
  export NODE_PATH=/usr/share/nodejs
  configure="emcmake cmake"
  shift
fi
folder="${1:-$root/build}"
[ $# -gt 0 ] && shift
targets=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  targets="$targets $1"
  shift
done
[ $# -gt 0 ] && shift

$configure -S "$root" -B "$folder" -DLATTICE_SANITIZE=OFF "$@" >/dev/null
if [ -n "$targets" ]; then
  cmake --build "$folder" -j "$(nproc)" --target $targets
else
  cmake --build "$folder" -j "$(nproc)"
fi
