#!/bin/sh
# Installs, from Debian's archive, whatever the demo, its tests and its tools still lack;
# with --run, only what building and running the demo needs:
#     scripts/deps.sh [--run]
set -eu

# Building the demo and running it. Every build configures the whole tree, so
# the headers of what the tests and the tools link are needed too.
running="g++ cmake make pkg-config
  libsfml-dev libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri
  libx11-dev libopenal-dev libvorbis-dev
  libxtst-dev libxfixes-dev libgtest-dev zlib1g-dev"

# The rest: the offscreen context, virtual screens and sound servers of the
# tests' own, memcheck, the recorder's encoder, and the package's checks.
rest="libegl-mesa0 xvfb xdotool imagemagick valgrind ffmpeg
  pulseaudio pulseaudio-utils dpkg-dev file desktop-file-utils libxml2-utils lintian
  appstream"

case "${1:-}" in
  --run) rest="" ;;
  "") ;;
  *) echo "usage: $0 [--run]" >&2; exit 2 ;;
esac
exec "$(dirname "$0")/packages.sh" $running $rest
