#!/bin/sh
# Serves the browser build on this machine only and prints its address:
#     scripts/serve-web.sh [FOLDER [PORT]]
# FOLDER defaults to build-web/, PORT to 8000; port 0 takes any free one.
# Ctrl+C stops it.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$root/build-web}"
port="${2:-8000}"
"$root/scripts/packages.sh" python3
[ -f "$folder/index.html" ] || { echo "$0: no index.html in $folder; scripts/build-web.sh makes one" >&2; exit 2; }
# Python's own server knows .wasm as application/wasm, which browsers need to
# compile it while it downloads. It prints the address it took, unbuffered.
exec /usr/bin/python3 -u -c '
import functools, http.server, sys
folder, port = sys.argv[1], int(sys.argv[2])
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=folder)
with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
    print("Lattice_Spin at http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
' "$folder" "$port"
