#!/bin/sh
# Builds the window, system and audio modules of an SFML release into a prefix,
# as shared libraries on the system's own dependencies:
#     scripts/sfml.sh VERSION PREFIX
# The release archive SFML-VERSION.tar.gz comes from the folder named by
# LATTICE_SFML_ARCHIVES when that is set, otherwise from the SFML project's
# releases (online). A prefix that already holds this build is left as it is.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 VERSION PREFIX" >&2; exit 2; }
version="$1"
prefix="$2"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
install_missing() {
  missing=""
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing="$missing $package"
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
}

# what the window, system and audio modules build against
packages="g++ cmake make pkg-config libx11-dev libxrandr-dev libxcursor-dev libxi-dev libudev-dev
  libgl-dev libflac-dev libvorbis-dev"
case "$version" in
  2.*) packages="$packages libopenal-dev" ;; # SFML 3 brings its own audio backend
esac
install_missing $packages

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
archive="$scratch/SFML-$version.tar.gz"
if [ -n "${LATTICE_SFML_ARCHIVES:-}" ]; then
  cp "$LATTICE_SFML_ARCHIVES/SFML-$version.tar.gz" "$archive"
else
  install_missing curl ca-certificates
  curl -fsSL -o "$archive" "https://github.com/SFML/SFML/archive/refs/tags/$version.tar.gz"
fi

# the archive's digest marks the build, so a changed archive is built afresh
stamp="$version $(sha256sum "$archive" | cut -d' ' -f1)"
if [ "$(cat "$prefix/.lattice-sfml" 2>/dev/null)" = "$stamp" ]; then
  echo "SFML $version is already built in $prefix"
  exit 0
fi

tar xzf "$archive" -C "$scratch"
cmake -S "$scratch/SFML-$version" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=ON -DSFML_USE_SYSTEM_DEPS=ON \
  -DSFML_BUILD_GRAPHICS=OFF -DSFML_BUILD_NETWORK=OFF \
  -DSFML_BUILD_EXAMPLES=OFF -DSFML_BUILD_DOC=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$scratch/build" -j "$(nproc)"
rm -rf "$prefix"
cmake --install "$scratch/build" >/dev/null
echo "$stamp" >"$prefix/.lattice-sfml"
echo "SFML $version built into $prefix"
