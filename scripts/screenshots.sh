#!/usr/bin/env bash
# Renders the pages and dialogs under Xvfb into docs/ (the -2x files, the
# double-size check, go to build/screenshots/ for review only).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/deps.sh"
kv350_install_missing "${KV350_BUILD_PACKAGES[@]}" xvfb xauth
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" --target kv350-screenshots
mkdir -p "$here/build/screenshots"
xvfb-run -a -s "-screen 0 1920x1600x24" "$here/build/kv350-screenshots" "$here/build/screenshots"
for f in "$here"/build/screenshots/*.png; do
    case "$f" in *-2x.png) ;; *) cp "$f" "$here/docs/" ;; esac
done
ls "$here/docs"
