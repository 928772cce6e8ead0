#!/usr/bin/env bash
# Cross-builds the core, its tests and kv350-cli for 64-bit Windows with
# mingw-w64 in build-windows/ and runs the tests under wine, the board tests
# against kv350-boardsim (built for Linux in build-test/) on the prefix's
# COM33. test.sh runs it after the Linux tests; extra arguments go to ctest.
# With --build-only it cross-builds and stops (scripts/package-windows.sh).
#
# build-windows/deps   GoogleTest and yaml-cpp, cross-built once from
#                      /usr/src/googletest and Debian's source package
# build-windows/wine   the wine prefix, with the fake PL2303 adapter
# build-windows/build  the Windows build; ctest runs there through wine
set -euo pipefail
build_only=false
if [ "${1:-}" = "--build-only" ]; then
    build_only=true
    shift
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/deps.sh"
kv350_install_missing "${KV350_WINDOWS_PACKAGES[@]}"

out="$here/build-windows"
deps="$out/deps"
prefix="$deps/prefix"
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
mkdir -p "$deps"
export WINEPREFIX="$out/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d"

# A new prefix takes a quarter of a minute: it is made while the build runs.
boot_pid=""
if ! $build_only && [ ! -f "$WINEPREFIX/system.reg" ]; then
    (wine wineboot -i && wineserver -w) >"$out/wineboot.log" 2>&1 &
    boot_pid=$!
fi

# cross_build NAME SOURCE-DIR CMAKE-OPTIONS...: builds and installs into the prefix.
cross_build() {
    local name="$1" source="$2"
    shift 2
    echo "== cross-building $name"
    cmake -S "$source" -B "$deps/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
    cmake --build "$deps/build-$name" >/dev/null
    cmake --install "$deps/build-$name" >/dev/null
}

if [ ! -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cross_build googletest /usr/src/googletest
fi

# yaml-cpp is packaged for Linux only: its Debian source package is built.
# apt needs a deb-src entry for that; one is added beside Debian's own list.
if [ ! -f "$prefix/lib/cmake/yaml-cpp/yaml-cpp-config.cmake" ]; then
    if ! (cd "$deps" && apt-get source --download-only -qq yaml-cpp) 2>/dev/null; then
        sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                | $sudo tee /etc/apt/sources.list.d/kv350-deb-src.sources >/dev/null
        else
            grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
                | $sudo tee /etc/apt/sources.list.d/kv350-deb-src.list >/dev/null
        fi
        $sudo apt-get update -qq
        (cd "$deps" && apt-get source --download-only -qq yaml-cpp)
    fi
    rm -rf "$deps/yaml-cpp"
    dpkg-source --no-check -x "$deps"/yaml-cpp_*.dsc "$deps/yaml-cpp" >/dev/null
    cross_build yaml-cpp "$deps/yaml-cpp" -DYAML_CPP_BUILD_TESTS=OFF \
        -DYAML_CPP_BUILD_TOOLS=OFF -DYAML_CPP_BUILD_CONTRIB=OFF -DYAML_BUILD_SHARED_LIBS=OFF
fi

# CLI11 is headers only; its Debian package's files serve Windows as they are,
# copied with their times so that a second run recompiles nothing.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -a /usr/include/CLI "$prefix/include/"
cp -a /usr/share/cmake/CLI11 "$prefix/share/cmake/"

# The board scenarios run against the Linux simulator, built as test.sh builds it.
boardsim="${KV350_BOARDSIM:-}"
if [ -z "$boardsim" ] && ! $build_only; then
    kv350_install_missing "${KV350_BUILD_PACKAGES[@]}" "${KV350_TEST_PACKAGES[@]}"
    cmake -S "$here" -B "$here/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
          -DKV350_SANITIZE=ON -DKV350_BUILD_TESTS=ON >/dev/null
    cmake --build "$here/build-test" --target kv350-boardsim
    boardsim="$here/build-test/kv350-boardsim"
fi

# --build-only names no simulator and keeps the one an earlier run named, so
# that the build tree's ctest still runs the board scenarios.
board_option=()
[ -n "$boardsim" ] && board_option=(-DKV350_HOST_BOARDSIM="$boardsim")

echo "== cross-building the project"
cmake -S "$here" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DKV350_BUILD_TESTS=ON \
      -DKV350_WINDOWS_DEPS="$prefix" -DKV350_WINEPREFIX="$WINEPREFIX" \
      "${board_option[@]}" >/dev/null
cmake --build "$out/build"
$build_only && exit 0

if [ -n "$boot_pid" ]; then
    wait "$boot_pid" || { cat "$out/wineboot.log"; exit 1; }
fi
# Wine's own server would end with each program and start again for the
# next, at 2.5 s a time: one server serves the whole run. Its farewell on -k
# runs to thousands of lines, hence the log.
stop_wineserver() {
    wineserver -k >>"$out/wineserver.log" 2>&1 || true
    wineserver -w >>"$out/wineserver.log" 2>&1 || true
}
trap stop_wineserver EXIT
wineserver -p >"$out/wineserver.log" 2>&1 || true  # one may run from an earlier call
wine cmd /c exit </dev/null >>"$out/wineserver.log" 2>&1

# The board's adapter, as a driver registers it. Wine reads a .reg file in
# UTF-16LE with its byte-order mark; an ANSI one mangles REG_MULTI_SZ.
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$here/tests/windows/fake-pl2303.reg"; } \
    >"$out/fake-pl2303.reg"
wine reg import "$(winepath -w "$out/fake-pl2303.reg" 2>/dev/null)" >/dev/null 2>&1
# Fake ports a device-list test left behind when it was stopped half-way.
wine reg delete 'HKLM\System\CurrentControlSet\Enum\KV350TEST' /f >/dev/null 2>&1 || true

cd "$out/build"
ctest --output-on-failure -j2 "$@"
