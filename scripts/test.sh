#!/bin/sh
# Builds and runs the tests, each pass with what can catch its own kind of
# fault, each selecting its tests by label; the tests that need an X server or
# a sound server start their own.
#
#   scripts/test.sh          every pass below
#   scripts/test.sh --quick  only the first two: Debian's SFML, plain and with AddressSanitizer
#
# 1. Debian's SFML 2.5: the demo's wiring, once: screen, sound and program.
#    Everything is built but the unit tests, the bench and the icon tool.
# 2. AddressSanitizer and UndefinedBehaviorSanitizer: the unit tests, which
#    run here, where a wrong result and a memory fault both show.
# 3. ThreadSanitizer and UndefinedBehaviorSanitizer: the tests that run the
#    choice's threads (label threads: the culling's pure tests once more, and
#    the GL tests of culled frames at every size and level, which run only
#    here), where a wrong result and a race both show; and the first pass's
#    screen tests (the demo's start-up, loop and shutdown) on the demo built
#    with these sanitizers.
# 4. and 5. SFML 2.6.2 and 3.0.2, each built once by scripts/sfml.sh and kept
#    in the cache folder: the first pass's screen and sound tests, where the
#    demo meets the window and audio library, on the demo built against each.
# 6. web: the browser build in headless Chromium, and in Firefox ESR and
#    WebKitGTK on a virtual screen.
# 7. windows: the Windows build under Wine.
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

pass "Debian's SFML, with AddressSanitizer"
"$root/scripts/build.sh" "$root/build-sanitize" unit -- -DLATTICE_SANITIZE=ON
(
  cd "$root/build-sanitize"
  # The GL driver's own leaks are suppressed; ours would fail the test. The
  # leak checker leaves dynamic thread-local storage alone: GCC's sanitizer
  # runtime up to version 13 can take such a block, placed by chance 16 bytes
  # into a page, for glibc 2.19's with a header in front, and read a range from
  # bytes that are no header, and the checker's tracer then crashes scanning
  # it at the process's end (google/sanitizers issue 1322). Mesa's code holds
  # such blocks, on the main thread and on its rasteriser's threads.
  ASAN_OPTIONS=intercept_tls_get_addr=0 LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp" \
    ctest --output-on-failure -j 2 -L unit
)
passed
$quick && exit 0

pass "Debian's SFML, with ThreadSanitizer"
"$root/scripts/build.sh" "$root/build-tsan" threads lattice_spin -- -DLATTICE_SANITIZE=thread
# Mesa is not built with ThreadSanitizer, so what its code does through the
# calls that the sanitizer catches is not watched (ignore_noninstrumented_modules).
# Watched, Mesa races with its own rasteriser's threads, inside Mesa, on
# Mesa's objects: it destroys a mutex and a condition variable that, as far
# as the sanitizer can tell, a rasteriser thread still holds, the two ordered
# by atomics of Mesa's own that no sanitizer sees (50 reports in one run of
# the culled frames, every one of them so). Everything of ours is watched.
# The first race ends the program, so that no test can miss it.
tsan="ignore_noninstrumented_modules=1 halt_on_error=1"
(cd "$root/build-tsan" && TSAN_OPTIONS="$tsan" ctest --output-on-failure -j 2 -L threads)
testDemo "$root/build-tsan/lattice_spin" screen TSAN_OPTIONS="$tsan"
passed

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
