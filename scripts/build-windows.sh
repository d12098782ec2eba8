#!/bin/sh
# Cross-builds the demo for 64-bit Windows with MinGW-w64 into build-windows/:
# lattice_spin.exe, openal32.dll and anthem.ogg side by side, and
# lattice_spin-windows-x64.zip of the three. SFML is built once and kept in
# ${XDG_CACHE_HOME:-~/.cache}/lattice_spin/.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-windows"
"$root/scripts/deps.sh"
"$root/scripts/packages.sh" g++-mingw-w64-x86-64-posix zip

sfml="${XDG_CACHE_HOME:-$HOME/.cache}/lattice_spin/sfml-2.6.2-mingw-w64"
"$root/scripts/sfml.sh" --windows 2.6.2 "$sfml"

# the soundtrack comes from the Linux build of the tool: the same bytes on every system
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target anthem_ogg

cmake -S "$root" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$sfml" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out" -j "$(nproc)"
cp "$root/build/anthem.ogg" "$out/anthem.ogg"

cd "$out"
rm -f lattice_spin-windows-x64.zip
zip -q -X lattice_spin-windows-x64.zip lattice_spin.exe openal32.dll anthem.ogg
echo "Built for Windows: $out/lattice_spin-windows-x64.zip ($(wc -c <lattice_spin-windows-x64.zip) bytes)"
