#!/bin/sh
# Fails on an #include that runs against the arrows between the folders, which
# are the libraries; every build runs it before it compiles anything.
# Every target has the source root on its include path, so the compiler
# alone would let any folder include any other.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

# The arrows, one row a folder: the folders it builds on. A folder may include
# its own headers, those of the folders in its row, and theirs in turn.
rows='
scene
vorbis_file
culling         scene
command_line    scene
fixed_function  culling
web             culling
app             fixed_function command_line
offscreen       fixed_function
record          offscreen command_line
harness         scene
bench           record harness
tools/anthem    vorbis_file
tools/icon      offscreen
tests/support   offscreen harness vorbis_file
tests/pure      app record harness
tests/gl        web command_line tests/support
tests/file_makers tools/anthem tests/support
tests/desktop   tests/support
tests/web       tests/support
tests/windows   tests/support
'

folders="$(printf '%s\n' "$rows" | awk 'NF { print $1 }')"

# The folders that the first builds on, directly or through others; the
# second argument counts the steps, so that a circle in the table ends.
below() (
  [ "${2:-0}" -lt 20 ] || exit 0
  for next in $(printf '%s\n' "$rows" | awk -v folder="$1" '$1 == folder { $1 = ""; print }'); do
    echo "$next"
    below "$next" $(( ${2:-0} + 1 ))
  done
)

hasRow() {
  printf '%s\n' "$folders" | grep -qx "$1"
}

failed=0
# every folder of sources has a row, so that none escapes the check
for folder in $(find . -path ./.git -prune -o -path './build*' -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print |
                sed -E 's#^\./##; s#/[^/]*$##' | sort -u); do
  if ! hasRow "$folder"; then
    echo "$0: $folder/ holds sources but has no row in the table" >&2
    failed=1
  fi
done
for folder in $folders; do
  if [ ! -d "$folder" ]; then
    echo "$0: the table names $folder/, which is no folder" >&2
    failed=1
    continue
  fi
  allowed="$(below "$folder" | sort -u | tr '\n' ' ')"
  allowed="${allowed% }"
  case " $allowed " in
    *" $folder "*)
      echo "$0: the table's arrows run in a circle through $folder/" >&2
      failed=1 ;;
  esac
  # file:line:included, for the includes in quotes or angle brackets
  found="$(find "$folder" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) \
    -exec grep -H -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' {} + |
    sed -E 's/^([^:]*):([0-9]*):[^"<]*["<]([^">]*)[">].*/\1:\2:\3/')"
  for hit in $found; do
    included="${hit##*:}"
    # where the compiler finds it: beside the including file, or under the
    # source root; found in neither, it is the system's
    if [ -f "$folder/$included" ]; then
      path="$folder/$included"
    elif [ -f "$included" ]; then
      path="$included"
    else
      continue
    fi
    case "$path" in
      *..*) path="$(realpath -m --relative-to=. "$path")" ;;
    esac
    case "$path" in
      */*) into="${path%/*}" ;;
      *) into="." ;;
    esac
    [ "$into" = "$folder" ] && continue
    case " $allowed " in
      *" $into "*) continue ;;
    esac
    if hasRow "$into"; then
      echo "${hit%:*}: $folder/ includes $included, against the arrows: it builds on ${allowed:-nothing}" >&2
    else
      echo "${hit%:*}: $folder/ includes $included, from $into/, which has no row in $0" >&2
    fi
    failed=1
  done
done
exit "$failed"
