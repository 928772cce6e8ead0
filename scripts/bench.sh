#!/usr/bin/env bash
# Builds the benchmarks in release mode in build-bench/ and runs each of them.
# The start-up benchmark runs under Xvfb (a real X server); it starts the
# program and an empty Qt window several times each and prints every run, the
# medians and the memory ratio. The others print their own figures.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/deps.sh"
kv350_install_missing "${KV350_BUILD_PACKAGES[@]}" xvfb xauth
cmake -S "$here" -B "$here/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DKV350_BUILD_BENCH=ON >/dev/null
cmake --build "$here/build-bench"
cd "$(mktemp -d)"
for bench in "$here"/build-bench/bench/*/bench_*; do
    name="$(basename "$bench")"
    echo "== $name"
    if [ "$name" = bench_startup ]; then
        xvfb-run -a "$bench" 2>/dev/null
    else
        QT_QPA_PLATFORM=offscreen "$bench"
    fi
done
