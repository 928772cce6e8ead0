#!/usr/bin/env bash
# Packs kv350-cli for 64-bit Windows: cross-builds it (scripts/windows.sh
# --build-only) and writes build-windows/kv350-cli-<version>-windows-x64.zip
# with kv350-cli.exe, README.txt (the README's sections on kv350-cli) and
# LICENSE. Prints the zip's path and size.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/windows.sh" --build-only

exe="$here/build-windows/build/kv350-cli.exe"
[ -f "$exe" ] || { echo "package-windows.sh: the Windows build made no kv350-cli.exe" >&2; exit 1; }
[ -f "$here/LICENSE" ] || { echo "package-windows.sh: LICENSE is missing" >&2; exit 1; }

version="$(sed -n 's/^project(kv350 VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
stage="$here/build-windows/package/kv350-cli-$version-windows-x64"
rm -rf "$stage"
mkdir -p "$stage"
# Without its symbol table the program is less than half the size.
x86_64-w64-mingw32-strip -o "$stage/kv350-cli.exe" "$exe"
# Every second-level section whose title names kv350-cli, in CR/LF lines for Notepad.
awk '/^## / { keep = /kv350-cli/ } keep' "$here/README.md" | sed 's/$/\r/' >"$stage/README.txt"
[ -s "$stage/README.txt" ] || { echo "package-windows.sh: README.md has no kv350-cli section" >&2; exit 1; }
sed 's/$/\r/' "$here/LICENSE" >"$stage/LICENSE.txt"

zip="$here/build-windows/kv350-cli-$version-windows-x64.zip"
rm -f "$zip"
(cd "$(dirname "$stage")" && cmake -E tar cf "$zip" --format=zip "$(basename "$stage")")
echo "$zip ($(stat -c %s "$zip") bytes)"
