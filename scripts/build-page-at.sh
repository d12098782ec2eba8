#!/bin/sh
# Builds the page as it stood at an earlier commit, for the benchmark to run beside today's: the
# commit's sources, unpacked into FOLDER/source, built by that commit's own scripts/build-web.sh into
# FOLDER/source/build-web. A folder that already holds the build is left as it is.
#     scripts/build-page-at.sh COMMIT FOLDER
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
commit="$1"
folder="$2"
if [ -f "$folder/source/build-web/index.html" ]; then
  exit 0
fi
rm -rf "$folder"
mkdir -p "$folder/source"
git -C "$root" archive "$commit" | tar -x -C "$folder/source"
echo "Building the page as at $commit into $folder/source/build-web"
if ! "$folder/source/scripts/build-web.sh" >"$folder/build.txt" 2>&1; then
  tail -n 20 "$folder/build.txt" >&2
  echo "$0: the page as at $commit did not build; $folder/build.txt says why" >&2
  exit 1
fi
