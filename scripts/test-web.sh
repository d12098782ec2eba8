#!/bin/sh
# Builds the demo for browsers (scripts/build-web.sh), then runs its page in
# headless Chromium on SwiftShader: loading, the live picture, the music on a
# sound server of the test's own, silent pages, resizing, a phone's screen and
# touch, a minute's run, installing, and Lighthouse's audits as a desktop and a
# phone; and in Chromium, Firefox ESR and WebKitGTK alike, the last two on a
# virtual screen of the test's own: the screen kept on while the show plays, chosen
# moments against the desktop's frames, a level, pausing, links to moments,
# lost contexts, the page opened as a file, offline play and the music after a
# click. The browsers come from Debian; the driver of Chromium and Firefox and
# Lighthouse from npm, pinned by tests/web/package-lock.json, and WebKit's
# from Debian's webkit2gtk-driver. The tests build in build/, beside the Linux build.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/packages.sh" chromium firefox-esr webkit2gtk-driver xvfb xclip imagemagick pulseaudio \
  pulseaudio-utils
# node and npm from Debian, unless the machine has its own
command -v node >/dev/null || "$root/scripts/packages.sh" nodejs
command -v npm >/dev/null || "$root/scripts/packages.sh" npm

# The driver's install, which the tests' first step would make, waits mostly
# on the network and the disk: it runs while the page compiles, into the
# folder that configuring build/ lays out. Should it fail, that first step
# tries again and says why.
"$root/scripts/build.sh" "$root/build" anthem_ogg
"$root/tests/web/install.sh" "$root/build/web-driver" >"$root/build/web-driver-install.txt" 2>&1 &
install=$!
trap 'kill "$install" 2>/dev/null || true' EXIT
"$root/scripts/build-web.sh"
"$root/scripts/build.sh" "$root/build" web
wait "$install" || true
trap - EXIT

cd "$root/build"
ctest --output-on-failure -j 2 -L web
