#!/usr/bin/env bash
# Builds every test suite with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-test/ and runs them with ctest; exits non-zero on any failure. A full
# run (no ctest arguments) then cross-builds the core and kv350-cli for Windows
# and runs their tests under wine (scripts/windows.sh), and runs each fuzz
# target for a short time (KV350_FUZZ_SECONDS, 30 by default) with
# scripts/fuzz.sh.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/deps.sh"
kv350_install_missing "${KV350_BUILD_PACKAGES[@]}" "${KV350_TEST_PACKAGES[@]}"
cmake -S "$here" -B "$here/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DKV350_SANITIZE=ON -DKV350_BUILD_TESTS=ON >/dev/null
cmake --build "$here/build-test"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
cd "$here/build-test"
ctest --output-on-failure -j2 "$@"
if [ $# -eq 0 ]; then
    bash "$here/scripts/windows.sh"
    bash "$here/scripts/fuzz.sh" "${KV350_FUZZ_SECONDS:-30}"
fi
