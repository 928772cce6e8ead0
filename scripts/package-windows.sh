#!/usr/bin/env bash
# Packs kv350-cli for 64-bit Windows: cross-builds it (scripts/windows.sh
# --build-only) and writes build-windows/kv350-cli-<version>-windows-x64.zip
# with kv350-cli.exe, README.txt (the README's sections on kv350-cli and on
# Windows) and LICENSE.txt. Then unpacks the zip and runs the kv350-cli.exe
# in it under wine (--version, --help). Prints the zip's path and size last.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/windows.sh" --build-only

fail() {
    echo "package-windows.sh: $*" >&2
    exit 1
}

exe="$here/build-windows/build/kv350-cli.exe"
[ -f "$exe" ] || fail "the Windows build made no kv350-cli.exe"
[ -f "$here/LICENSE" ] || fail "LICENSE is missing"

version="$(sed -n 's/^project(kv350 VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
name="kv350-cli-$version-windows-x64"
stage="$here/build-windows/package/$name"
rm -rf "$stage"
mkdir -p "$stage"
# Without its symbol table the program is less than half the size.
x86_64-w64-mingw32-strip -o "$stage/kv350-cli.exe" "$exe"
# The second-level sections whose title names kv350-cli, and the one on
# Windows, in CR/LF lines for Notepad.
awk '/^## / { keep = /kv350-cli/ || /^## Windows$/ } keep' "$here/README.md" \
    | sed 's/$/\r/' >"$stage/README.txt"
grep -q '^## .*kv350-cli' "$stage/README.txt" || fail "README.md has no section on kv350-cli"
grep -q '^## Windows' "$stage/README.txt" || fail "README.md has no section on Windows"
sed 's/$/\r/' "$here/LICENSE" >"$stage/LICENSE.txt"

zip="$here/build-windows/$name.zip"
rm -f "$zip"
(cd "$(dirname "$stage")" && cmake -E tar cf "$zip" --format=zip "$name")

# The zip as a user gets it: unpacked elsewhere, the program run from there.
check="$here/build-windows/package-check"
rm -rf "$check"
mkdir -p "$check"
(cd "$check" && cmake -E tar xf "$zip")
listing="$(cd "$check" && find . -type f | sort | tr '\n' ' ')"
[ "$listing" = "./$name/LICENSE.txt ./$name/README.txt ./$name/kv350-cli.exe " ] \
    || fail "the zip holds $listing"
cmp -s "$stage/kv350-cli.exe" "$check/$name/kv350-cli.exe" || fail "kv350-cli.exe unpacks changed"

export WINEPREFIX="$here/build-windows/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wine wineboot -i >"$here/build-windows/wineboot.log" 2>&1 \
        || { cat "$here/build-windows/wineboot.log" >&2; fail "no wine prefix"; }
fi
# run NAME ARGS...: the unpacked program under wine, its output in NAME.out.
run() {
    local out="$check/$1.out"
    shift
    (cd "$check/$name" && wine kv350-cli.exe "$@") </dev/null >"$out" 2>&1 \
        || { cat "$out" >&2; fail "kv350-cli.exe $* failed under wine"; }
    tr -d '\r' <"$out" >"$out.txt"
}
run version --version
[ "$(cat "$check/version.out.txt")" = "kv350-cli $version" ] \
    || fail "kv350-cli.exe --version says: $(cat "$check/version.out.txt")"
run help --help
grep -q '^Usage: kv350-cli ' "$check/help.out.txt" \
    || fail "kv350-cli.exe --help says: $(cat "$check/help.out.txt")"
for command in detect read write verify write-serial dump encode diff; do
    grep -qE "^  $command +[A-Z]" "$check/help.out.txt" \
        || fail "kv350-cli.exe --help lists no $command: $(cat "$check/help.out.txt")"
done
# Wine's server ends once the programs are gone; nothing is left running.
wineserver -w

echo "== kv350-cli.exe from the zip runs under wine: $(cat "$check/version.out.txt")"
echo "$zip ($(stat -c %s "$zip") bytes)"
