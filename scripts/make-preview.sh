#!/bin/sh
# Draws the page's preview picture afresh, web/preview.png, which sites show
# beside a shared link: the recorder's frame 8 s in, the sponge and the
# scroller's greeting, unscaled on black at the 1200 × 630 such previews take.
# The file is kept in the repository; run this after a change to the
# picture, and commit what it writes.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build" lattice_record
frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT
"$root/build/lattice_record" --start 8 --seconds 0.016 "$frames/%06d.png"
ffmpeg -loglevel error -y -i "$frames/000000.png" -vf "pad=1200:630:200:15:black" "$root/web/preview.png"
ls -l "$root/web/preview.png"
