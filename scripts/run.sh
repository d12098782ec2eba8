#!/bin/sh
# Builds the demo and runs it from the folder that holds its soundtrack.
# With no display, it runs on a virtual 800 × 600 screen for a few seconds,
# saves a screenshot and ends the demo with Escape.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build"
cd "$root/build"

if [ -n "${DISPLAY:-}" ]; then
  exec ./lattice_spin
fi

# Xvfb tells the display number it took once it is ready
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>display.txt 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
while [ ! -s display.txt ]; do sleep 0.1; done
export DISPLAY=":$(cat display.txt)"

./lattice_spin &
demo=$!
sleep 5
import -window root "$root/build/screenshot.png"
echo "Screenshot of the running demo: $root/build/screenshot.png"
xdotool key Escape
wait $demo && echo "The demo ended on Escape."
