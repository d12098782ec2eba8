#!/bin/sh
# Builds everything and runs every test; the tests that need an X server start their own Xvfb.
# Then runs the unit and GL tests, and the whole program briefly, built with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"

"$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j 2)

"$root/scripts/build.sh" "$root/build-sanitize" -DLATTICE_SANITIZE=ON
cd "$root/build-sanitize"
# the GL driver's own leaks are suppressed; ours would fail the test. The
# rasteriser draws on the test's own thread: the leak checker's thread-stopping
# tracer can crash on the rasteriser's worker threads.
LP_NUM_THREADS=0 LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" ctest --output-on-failure -j 2 -L unit
# the whole program's leaks are memcheck's to judge: the GL driver's are past
# naming once the window has closed and the driver is unloaded
ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j 2 -L program
