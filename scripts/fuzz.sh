#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/ and runs each for the given number
# of seconds (60 by default), starting from its seeds in fuzz/corpus/<target>/.
# New inputs collect in build-fuzz/corpus/<target>/, the input of a crash in
# build-fuzz/crashes/<target>/. Prints each target's run count; exits non-zero
# when a target fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
source "$here/scripts/deps.sh"
kv350_install_missing "${KV350_BUILD_PACKAGES[@]}" "${KV350_FUZZ_PACKAGES[@]}"

targets=(fuzz_tablefile fuzz_pagerlink fuzz_operations fuzz_textformat)

compiler="$(command -v clang++-14 || command -v clang++)"
cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER="$compiler" -DKV350_BUILD_FUZZ=ON >/dev/null
cmake --build "$here/build-fuzz" --target "${targets[@]}"

# Leaks count as failures here, whatever the test run asked of the sanitizer.
export ASAN_OPTIONS="detect_leaks=1"
failed=()
for target in "${targets[@]}"; do
    corpus="$here/build-fuzz/corpus/$target"
    crashes="$here/build-fuzz/crashes/$target"
    mkdir -p "$corpus" "$crashes"
    log="$here/build-fuzz/$target.log"
    echo "== $target, $seconds s"
    # The first folder takes new inputs; the seeds in the tree stay as they are.
    if "$here/build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$crashes/" \
        "$corpus" "$here/fuzz/corpus/$target" >"$log" 2>&1; then
        grep -E "^Done [0-9]+ runs" "$log" || tail -n 5 "$log"
    else
        tail -n 40 "$log"
        failed+=("$target")
    fi
done
if ((${#failed[@]})); then
    echo "Failed: ${failed[*]} (inputs in build-fuzz/crashes/)" >&2
    exit 1
fi
