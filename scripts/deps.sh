#!/bin/sh
# Installs, from Debian's archive, whatever the demo, its tests and its tools still lack.
set -eu

packages="g++ cmake make pkg-config
  libsfml-dev libgl-dev libglu1-mesa-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libx11-dev libxtst-dev libopenal-dev libvorbis-dev libgtest-dev
  xvfb xdotool imagemagick valgrind ffmpeg
  pulseaudio pulseaudio-utils dpkg-dev file desktop-file-utils"

missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $package"
done
[ -z "$missing" ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing:$missing"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
