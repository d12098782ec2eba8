#!/bin/sh
# Makes or removes the Wine prefix that one run of the Windows tests shares:
#     tests/windows/wine_prefix.sh create|remove PREFIX
# Wine's first start of a prefix takes some ten seconds; the tests then start
# from a prefix that is ready.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 create|remove PREFIX" >&2; exit 2; }
export WINEPREFIX="$2"
export WINEDEBUG=-all
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

case "$1" in
  create)
    # whatever an earlier run left, Wine and the prefix, goes first
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    # no display, and no offer to install .NET or a browser engine: the demo uses neither
    env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot --init
    # the prefix is ready once its first Wine server has ended
    "$wineserver" --wait
    ;;
  remove)
    # Wine's server, and the helper processes that end with it
    "$wineserver" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    ;;
  *)
    echo "usage: $0 create|remove PREFIX" >&2
    exit 2
    ;;
esac
