#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, as a package build does, and
# checks what lands there: exactly the expected files, a desktop entry and
# AppStream data that validate and point at installed files, icons of the
# sizes their directories name, compressed man pages, and the licence.
# Usage: check-install.sh BUILD-DIRECTORY EXPECTED-FILE-LIST
set -euo pipefail
build=$1
expected=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "check-install: $*" >&2
    exit 1
}

# Every file under a prefix, relative to the staging root.
installed_files() {
    DESTDIR="$work/$1" cmake --install "$build" --prefix "$2" >/dev/null
    (cd "$work/$1" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
}

LC_ALL=C sort "$expected" >"$work/expected"
installed_files usr /usr >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "the installed files differ from $expected"
# The prefix is honoured: the same files under /usr/local.
sed 's|^usr/|usr/local/|' "$work/expected" >"$work/expected-local"
installed_files local /usr/local >"$work/installed-local"
diff -u "$work/expected-local" "$work/installed-local" || fail "--prefix /usr/local not honoured"

root=$work/usr/usr
desktop=$(ls "$root"/share/applications/*.desktop)
metainfo=$(ls "$root"/share/metainfo/*.metainfo.xml)
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null ||
    { appstreamcli validate --no-net --pedantic "$metainfo"; fail "appstreamcli: $metainfo"; }

# The menu entry starts an installed program with an installed icon, and the
# AppStream data names the entry.
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/bin/$program" ] || fail "Exec=$program is not an installed program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon $icon"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
    fail "the AppStream data does not launch $(basename "$desktop")"

for png in "$root"/share/icons/hicolor/*x*/apps/*.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    file -b "$png" | grep -q "^PNG image data, ${size/x/ x }," || fail "$png is not $size"
done
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/$icon.svg" || fail "the SVG icon is no SVG"

for page in "$root"/share/man/man1/*.gz "$root"/share/doc/kv350/changelog.gz; do
    gzip -t "$page" || fail "$page is not gzip"
done
for program in "$root"/bin/*; do
    [ -f "$root/share/man/man1/$(basename "$program").1.gz" ] || fail "no man page for $program"
done
grep -q '^License: MIT$' "$root/share/doc/kv350/copyright" || fail "the copyright file names no MIT licence"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the AppStream data names no MIT licence"
echo "installed as expected: $(wc -l <"$work/expected") files"
