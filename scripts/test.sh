#!/bin/sh
# Builds and runs the tests, each pass with what can catch its own kind of
# fault; the tests that need an X server or a sound server start their own.
#
#   scripts/test.sh          every pass below
#   scripts/test.sh --quick  only the first two: Debian's SFML, plain and with sanitizers
#
# 1. Debian's SFML 2.5: everything, once: unit, GL, recorder and whole-program
#    tests, memcheck and the .deb.
# 2. The same with AddressSanitizer and UndefinedBehaviorSanitizer: the unit,
#    GL and recorder tests, and the demo's start-up, loop and shutdown.
# 3. and 4. SFML 2.6.2 and 3.0.2, each built once by scripts/sfml.sh and kept
#    in the cache folder: the tests where the demo meets the window library,
#    the first pass's, run on the demo built against each.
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

# Configures a build folder and builds the named targets in it.
build() {
  folder="$1"
  targets="$2"
  shift 2
  cmake -S "$root" -B "$folder" "$@" >/dev/null
  for target in $targets; do
    cmake --build "$folder" -j "$(nproc)" --target "$target"
  done
}

pass "Debian's SFML"
build "$root/build" all
(cd "$root/build" && ctest --output-on-failure -j 2 -LE "windows|web")
passed

pass "Debian's SFML, with sanitizers"
build "$root/build-sanitize" "unit lattice_spin" -DLATTICE_SANITIZE=ON
(
  cd "$root/build-sanitize"
  # the GL driver's own leaks are suppressed; ours would fail the test. The
  # rasteriser draws on the test's own thread: the leak checker's thread-stopping
  # tracer can crash on the rasteriser's worker threads.
  LP_NUM_THREADS=0 LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" ctest --output-on-failure -j 2 -L unit
)
(
  # the first pass's tests of the demo's start-up, loop and shutdown, on the
  # demo built with the sanitizers; its leaks are memcheck's to judge: the GL
  # driver's are past naming once the window has closed and the driver is unloaded
  cd "$root/build"
  ASAN_OPTIONS=detect_leaks=0 LATTICE_DEMO="$root/build-sanitize/lattice_spin" \
    ctest --output-on-failure -j 2 -L host -R "^(DemoTest|WideScreenTest|FiveByFourScreenTest|ScreensaverTest)\."
)
passed
$quick && exit 0

# The tests where the demo meets its window library, from the first pass's
# build, on the demo built against each other SFML.
cache="${XDG_CACHE_HOME:-$HOME/.cache}/lattice_spin"
for version in 2.6.2 3.0.2; do
  pass "SFML $version"
  "$root/scripts/sfml.sh" "$version" "$cache/sfml-$version"
  build "$root/build-sfml-$version" lattice_spin -DCMAKE_PREFIX_PATH="$cache/sfml-$version"
  (cd "$root/build" && LATTICE_DEMO="$root/build-sfml-$version/lattice_spin" ctest --output-on-failure -j 2 -L host)
  passed
done

pass "The browser build, in headless Chromium"
"$root/scripts/test-web.sh"
passed

pass "Windows, under Wine"
"$root/scripts/test-windows.sh"
passed
