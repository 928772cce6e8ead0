#!/usr/bin/env bash
# Builds the program in release mode in build/ and starts it from the current
# directory, which becomes its start-up directory (default.tbl is read there).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/deps.sh"
kv350_install_missing "${KV350_BUILD_PACKAGES[@]}"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build"
exec "$here/build/kv350" "$@"
