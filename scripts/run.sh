#!/bin/sh
# Builds the demo and runs it from the folder that holds its soundtrack.
# With no display, it runs on a virtual 800 × 600 screen for a few seconds,
# saves a screenshot and ends the demo with Escape.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target lattice_spin anthem_ogg
cd "$root/build"

if [ -n "${DISPLAY:-}" ]; then
  exec ./lattice_spin
fi

# Xvfb tells the display number it took once it is ready
number="$(mktemp)"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$number" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$number"' EXIT
while [ ! -s "$number" ]; do sleep 0.1; done
export DISPLAY=":$(cat "$number")"

./lattice_spin &
demo=$!
sleep 5
import -window root "$root/build/screenshot.png"
echo "Screenshot of the running demo: $root/build/screenshot.png"
xdotool key Escape
wait $demo && echo "The demo ended on Escape."
