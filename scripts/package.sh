#!/usr/bin/env bash
# Builds the Debian package from a clean tree: a Release build in build-pkg/
# (removed first) with Debian's hardening flags, installed under /usr by
# `cpack -G DEB`, checked with lintian. Then packs kv350-cli for Windows
# (scripts/package-windows.sh, which prints the zip's path and size). Prints
# the Debian package's path last.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/deps.sh"
kv350_install_missing "${KV350_BUILD_PACKAGES[@]}" "${KV350_PACKAGE_PACKAGES[@]}"

build="$here/build-pkg"
rm -rf "$build"
# The compiler and linker flags a Debian package is built with (stack
# protector, fortified functions, read-only relocations); CMake takes
# CXXFLAGS and LDFLAGS from the environment, but not CPPFLAGS.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/kv350_*.deb)

echo "== lintian"
lintian --fail-on error "$deb"
echo "== $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version), $(du -k "$deb" | cut -f1) KiB"
dpkg-deb -f "$deb" Depends Recommends

echo "== kv350-cli for Windows"
bash "$here/scripts/package-windows.sh"
echo "$deb"
