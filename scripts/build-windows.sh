#!/bin/sh
# Cross-builds the demo for 64-bit Windows with MinGW-w64 into build-windows/:
# lattice_spin.exe, the same program as the screensaver lattice_spin.scr,
# openal32.dll and anthem.ogg side by side, the notices of what they hold in
# licenses/, and lattice_spin-windows-x64.zip of them all. SFML is built once
# and kept in ${XDG_CACHE_HOME:-~/.cache}/lattice_spin/.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-windows"
"$root/scripts/deps.sh"
"$root/scripts/packages.sh" g++-mingw-w64-x86-64-posix zip

sfml="${XDG_CACHE_HOME:-$HOME/.cache}/lattice_spin/sfml-2.6.2-mingw-w64"
"$root/scripts/sfml.sh" --windows 2.6.2 "$sfml"

# the soundtrack comes from the Linux build of the tool: the same bytes on every system
"$root/scripts/build.sh" "$root/build" anthem_ogg
"$root/scripts/build.sh" "$out" -- -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_PREFIX_PATH="$sfml" -DCMAKE_BUILD_TYPE=Release
cp "$root/build/anthem.ogg" "$out/anthem.ogg"
# Windows runs a screensaver by its .scr name; the program reads the
# screensaver's arguments when its own name ends in .scr
cp "$out/lattice_spin.exe" "$out/lattice_spin.scr"

# A Debian package's copyright file, under a line naming the package and its version.
debianCopyright() {
  {
    echo "The copyright file of Debian's package $1, version $(dpkg-query -W -f='${Version}' "$1"):"
    echo
    cat "/usr/share/doc/$1/copyright"
  } >"$2"
}

# The notices: the project's own licence; those written for what SFML's release
# bundles (FLAC, Ogg, Vorbis, OpenAL Soft) with the index; SFML's licence as it
# installs it; and the compiler's runtimes as the Debian packages that built
# them describe them.
licenses="$out/licenses"
rm -rf "$licenses"
mkdir "$licenses"
cp "$root/packaging/windows/"*.txt "$licenses/"
cp "$root/LICENSE" "$licenses/Lattice_Spin.txt"
cp "$sfml/share/doc/SFML/license.md" "$licenses/SFML.md"
cp /usr/share/common-licenses/LGPL-2 "$licenses/LGPL-2.txt"
cp /usr/share/common-licenses/GPL-3 "$licenses/GPL-3.txt"
debianCopyright mingw-w64-x86-64-dev "$licenses/MinGW-w64.txt"
debianCopyright gcc-mingw-w64-base "$licenses/GCC.txt"

cd "$out"
rm -f lattice_spin-windows-x64.zip
# the notices in byte order of their names, whatever the locale
zip -q -X lattice_spin-windows-x64.zip lattice_spin.exe lattice_spin.scr openal32.dll anthem.ogg \
  $(LC_ALL=C ls -d licenses/*)
echo "Built for Windows: $out/lattice_spin-windows-x64.zip ($(wc -c <lattice_spin-windows-x64.zip) bytes)"
