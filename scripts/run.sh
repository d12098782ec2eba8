#!/bin/sh
# Builds the demo and runs it from the folder that holds its soundtrack.
# With no display, it runs on a virtual 800 × 600 screen until the scroller
# shows its first word, saves a screenshot and ends the demo with Escape.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" --run
"$root/scripts/build.sh" "$root/build" lattice_spin anthem_ogg
cd "$root/build"

if [ -n "${DISPLAY:-}" ]; then
  exec ./lattice_spin
fi

# the virtual screen, the screenshots and the key press
"$root/scripts/packages.sh" xvfb imagemagick xdotool

# Xvfb tells the display number it took once it is ready
number="$(mktemp)"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$number" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$number"' EXIT
while [ ! -s "$number" ]; do sleep 0.1; done
export DISPLAY=":$(cat "$number")"

# Green pixels in the scroller's strip, the bottom 48 rows. The sponge never
# reaches them and the message's leading spaces draw nothing, so any green
# there is text; the first word, WELCOME, draws about 470 once it is whole.
strip_green() {
  convert "$1" -crop 800x48+0+552 +repage -channel G -separate +channel -threshold 0 \
    -format '%[fx:round(mean*w*h)]' info:
}

./lattice_spin &
demo=$!
shot="$root/build/screenshot.png"
polling="$root/build/screenshot-polling.png"
# a software renderer on a busy machine may take many seconds; a minute means something is wrong
deadline=$(( $(date +%s) + 60 ))
shown=0
while [ "$(date +%s)" -lt "$deadline" ]; do
  if import -window root "$polling" 2>/dev/null && [ "$(strip_green "$polling" 2>/dev/null || echo 0)" -ge 450 ]; then
    shown=1
    break
  fi
  sleep 0.5
done
mv -f "$polling" "$shot" 2>/dev/null || import -window root "$shot"
xdotool key Escape
wait $demo && echo "The demo ended on Escape."
if [ "$shown" -eq 0 ]; then
  echo "The scroller showed no word within a minute; the last screenshot: $shot" >&2
  exit 1
fi
echo "Screenshot of the running demo, its scroller showing its first word: $shot"
