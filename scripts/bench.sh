#!/bin/sh
# Builds the demo and its benchmark, then prints the benchmark's figures: a few minutes once built.
# Section numbers, as in `scripts/bench.sh 1 5`, print only those sections.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
# only what the bench needs: the demo, its soundtrack and the bench itself
"$root/scripts/build.sh" "$root/build" lattice_bench

# The page's section, 9, also needs Chromium, the page built, the web tests'
# driver, and the page as it was before it chose its drawing (4b3ae4e) and
# before the culling (d5395cd), each built once into build-pages/.
page=yes
if [ $# -gt 0 ]; then
  page=no
  for section in "$@"; do
    [ "$section" != 9 ] || page=yes
  done
fi
if [ "$page" = yes ]; then
  "$root/scripts/packages.sh" chromium
  command -v node >/dev/null || "$root/scripts/packages.sh" nodejs
  command -v npm >/dev/null || "$root/scripts/packages.sh" npm
  "$root/scripts/build-web.sh"
  "$root/tests/web/install.sh" "$root/build/web-driver" >/dev/null
  "$root/scripts/build-page-at.sh" 4b3ae4e "$root/build-pages/4b3ae4e"
  "$root/scripts/build-page-at.sh" d5395cd "$root/build-pages/d5395cd"
fi
exec "$root/build/lattice_bench" "$@"
