#!/bin/sh
# Builds the demo for Windows (scripts/build-windows.sh), then runs it under
# Wine: what the download holds, the window, the picture, the sound and the
# exits, each test on an Xvfb and a sound server of its own, in a copy of
# the Wine prefix the run makes, two at a time. The tests build in build/,
# beside the Linux build.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build-windows.sh"
"$root/scripts/packages.sh" wine64 xvfb pulseaudio pulseaudio-utils unzip libxrandr2

"$root/scripts/build.sh" "$root/build" windows
cd "$root/build"
ctest --output-on-failure -j 2 -L windows
