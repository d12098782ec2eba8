#!/bin/sh
# Installs, from Debian's archive, whatever the demo, its tests and its tools still lack.
set -eu

packages="g++ cmake make pkg-config
  libsfml-dev libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libx11-dev libxtst-dev libxfixes-dev libopenal-dev libvorbis-dev libgtest-dev
  xvfb xdotool imagemagick valgrind ffmpeg
  pulseaudio pulseaudio-utils dpkg-dev file desktop-file-utils libxml2-utils lintian
  appstream zlib1g-dev"

exec "$(dirname "$0")/packages.sh" $packages
