#!/bin/sh
# Builds the window, system and audio modules of an SFML release into a prefix:
#     scripts/sfml.sh [--windows] VERSION PREFIX
# By default as shared libraries on the system's own dependencies. With
# --windows, cross-built for 64-bit Windows with MinGW-w64 as static libraries
# on the dependencies the release bundles (SFML 2 only: SFML 3 fetches its own);
# the prefix then also holds OpenAL's headers and openal32.dll.
# The release archive SFML-VERSION.tar.gz comes from the folder named by
# LATTICE_SFML_ARCHIVES when that is set, otherwise from the SFML project's
# releases (online). A prefix that already holds this build is left as it is.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
windows=""
if [ "${1:-}" = "--windows" ]; then
  windows=1
  shift
fi
[ $# -eq 2 ] || { echo "usage: $0 [--windows] VERSION PREFIX" >&2; exit 2; }
version="$1"
prefix="$2"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

if [ -n "$windows" ]; then
  case "$version" in
    2.*) ;;
    *) echo "$0: only SFML 2 builds for Windows here" >&2; exit 2 ;;
  esac
  # the release bundles the audio libraries; the compilers and windres are MinGW's
  "$root/scripts/packages.sh" g++-mingw-w64-x86-64-posix cmake make
else
  # what the window, system and audio modules build against
  packages="g++ cmake make pkg-config libx11-dev libxrandr-dev libxcursor-dev libxi-dev libudev-dev
    libgl-dev libflac-dev libvorbis-dev"
  case "$version" in
    2.*) packages="$packages libopenal-dev" ;; # SFML 3 brings its own audio backend
  esac
  "$root/scripts/packages.sh" $packages
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
archive="$scratch/SFML-$version.tar.gz"
if [ -n "${LATTICE_SFML_ARCHIVES:-}" ]; then
  cp "$LATTICE_SFML_ARCHIVES/SFML-$version.tar.gz" "$archive"
else
  "$root/scripts/packages.sh" curl ca-certificates
  curl -fsSL -o "$archive" "https://github.com/SFML/SFML/archive/refs/tags/$version.tar.gz"
fi

# the archive's digest marks the build, so a changed archive is built afresh;
# for Windows the toolchain file's digest too
stamp="$version $(sha256sum "$archive" | cut -d' ' -f1)"
[ -z "$windows" ] || stamp="$stamp windows $(sha256sum "$toolchain" | cut -d' ' -f1)"
if [ "$(cat "$prefix/.lattice-sfml" 2>/dev/null)" = "$stamp" ]; then
  echo "SFML $version is already built in $prefix"
  exit 0
fi

tar xzf "$archive" -C "$scratch"
source="$scratch/SFML-$version"
if [ -n "$windows" ]; then
  set -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DBUILD_SHARED_LIBS=OFF -DSFML_USE_SYSTEM_DEPS=OFF
else
  set -- -DBUILD_SHARED_LIBS=ON -DSFML_USE_SYSTEM_DEPS=ON
fi
cmake -S "$source" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release "$@" \
  -DSFML_BUILD_GRAPHICS=OFF -DSFML_BUILD_NETWORK=OFF \
  -DSFML_BUILD_EXAMPLES=OFF -DSFML_BUILD_DOC=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$scratch/build" -j "$(nproc)"
rm -rf "$prefix"
cmake --install "$scratch/build" >/dev/null
# the demo asks OpenAL itself whether there is an audio device; SFML installs
# OpenAL's import library and DLL for Windows, but not its headers
[ -z "$windows" ] || cp -R "$source/extlibs/headers/AL" "$prefix/include/"
echo "$stamp" >"$prefix/.lattice-sfml"
echo "SFML $version built into $prefix"
