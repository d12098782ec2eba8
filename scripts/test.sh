#!/bin/sh
# Builds and runs the tests, each pass with what can catch its own kind of
# fault, each selecting its tests by label; the tests that need an X server or
# a sound server start their own.
#
#   scripts/test.sh          every pass below
#   scripts/test.sh --quick  only the first two: Debian's SFML, plain and with sanitizers
#
# 1. Debian's SFML 2.5: the demo's wiring, once: screen, sound and program.
#    Everything is built but the unit tests, the bench and the icon tool.
# 2. AddressSanitizer and UndefinedBehaviorSanitizer: the unit tests, which
#    run here alone, where a wrong result and a memory fault both show; and
#    the first pass's screen tests (the demo's start-up, loop and shutdown)
#    on the demo built with the sanitizers.
# 3. and 4. SFML 2.6.2 and 3.0.2, each built once by scripts/sfml.sh and kept
#    in the cache folder: the first pass's screen and sound tests, where the
#    demo meets the window and audio library, on the demo built against each.
# 5. web: the browser build in headless Chromium, and in Firefox ESR and
#    WebKitGTK on a virtual screen.
# 6. windows: the Windows build under Wine.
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

# The first pass's tests of one label, on a demo built elsewhere.
testDemo() {
  demo="$1"
  label="$2"
  shift 2
  (cd "$root/build" && env "$@" LATTICE_DEMO="$demo" ctest --output-on-failure -j 2 -L "$label")
}

pass "Debian's SFML"
"$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j 2 -L "screen|sound|program")
passed

pass "Debian's SFML, with sanitizers"
"$root/scripts/build.sh" "$root/build-sanitize" unit lattice_spin -- -DLATTICE_SANITIZE=ON
(
  cd "$root/build-sanitize"
  # the GL driver's own leaks are suppressed; ours would fail the test. The
  # rasteriser draws on the test's own thread: the leak checker's thread-stopping
  # tracer can crash on the rasteriser's worker threads.
  LP_NUM_THREADS=0 LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp" ctest --output-on-failure -j 2 -L unit
)
# the demo's leaks are memcheck's to judge: the GL driver's are past naming
# once the window has closed and the driver is unloaded
testDemo "$root/build-sanitize/lattice_spin" screen ASAN_OPTIONS=detect_leaks=0
passed
$quick && exit 0

cache="${XDG_CACHE_HOME:-$HOME/.cache}/lattice_spin"
for version in 2.6.2 3.0.2; do
  pass "SFML $version"
  "$root/scripts/sfml.sh" "$version" "$cache/sfml-$version"
  "$root/scripts/build.sh" "$root/build-sfml-$version" lattice_spin -- -DCMAKE_PREFIX_PATH="$cache/sfml-$version"
  testDemo "$root/build-sfml-$version/lattice_spin" "screen|sound"
  passed
done

pass "The browser build, in Chromium, Firefox and WebKit"
"$root/scripts/test-web.sh"
passed

pass "Windows, under Wine"
"$root/scripts/test-windows.sh"
passed
