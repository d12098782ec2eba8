#!/bin/sh
# Builds everything and runs every test; the tests that need an X server or a
# sound server start their own.
#
#   scripts/test.sh          every pass below
#   scripts/test.sh --quick  only the first two: Debian's SFML, plain and with sanitizers
#
# 1. Debian's SFML 2.5: unit, GL and whole-program tests, and the .deb.
# 2. The same built with AddressSanitizer and UndefinedBehaviorSanitizer.
# 3. and 4. SFML 2.6.2 and 3.0.2, each built once by scripts/sfml.sh and kept
#    in the cache folder: unit, GL and whole-program tests.
# 5. The browser build in headless Chromium.
# 6. The Windows build under Wine.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
quick=false
case "${1:-}" in
  --quick) quick=true ;;
  "") ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac
"$root/scripts/deps.sh"

pass() {
  echo "== $1"
  started=$(date +%s)
}
passed() {
  echo "== passed in $(( $(date +%s) - started )) s"
}

pass "Debian's SFML"
"$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j 2)
passed

pass "Debian's SFML, with sanitizers"
"$root/scripts/build.sh" "$root/build-sanitize" -DLATTICE_SANITIZE=ON
(
  cd "$root/build-sanitize"
  # the GL driver's own leaks are suppressed; ours would fail the test. The
  # rasteriser draws on the test's own thread: the leak checker's thread-stopping
  # tracer can crash on the rasteriser's worker threads.
  LP_NUM_THREADS=0 LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" ctest --output-on-failure -j 2 -L unit
  # the whole program's leaks are memcheck's to judge: the GL driver's are past
  # naming once the window has closed and the driver is unloaded
  ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j 2 -L program
)
passed
$quick && exit 0

cache="${XDG_CACHE_HOME:-$HOME/.cache}/lattice_spin"
for version in 2.6.2 3.0.2; do
  pass "SFML $version"
  "$root/scripts/sfml.sh" "$version" "$cache/sfml-$version"
  "$root/scripts/build.sh" "$root/build-sfml-$version" -DCMAKE_PREFIX_PATH="$cache/sfml-$version"
  (cd "$root/build-sfml-$version" && ctest --output-on-failure -j 2)
  passed
done

pass "The browser build, in headless Chromium"
"$root/scripts/test-web.sh"
passed

pass "Windows, under Wine"
"$root/scripts/test-windows.sh"
passed
