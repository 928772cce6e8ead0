#!/usr/bin/env bash
# Runs the README's "Try it without a pager" block as a user pastes it, twenty
# times in a row, with a stand-in for the program that records whether the
# simulated board was there the moment it started.
# Usage: try-it-block.sh README.md path/to/kv350-boardsim
set -euo pipefail
readme=$1
boardsim=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The fenced block under the heading, without the line that builds and starts
# the real program; its fixed /tmp paths go into this test's own directory.
block=$(awk '/^## Try it without a pager/ { on = 1; next }
             on && /^```/ { if (++fences == 2) exit; next }
             on && fences == 1' "$readme" | grep -v '^bash scripts/run.sh')
if ! grep -q 'build/kv350-boardsim' <<<"$block" || ! grep -q 'build/kv350 ' <<<"$block"; then
    echo "no simulator block found in $readme" >&2
    exit 1
fi
block=${block//\/tmp\/kv350-board/$work/board}

mkdir "$work/build"
ln -s "$boardsim" "$work/build/kv350-boardsim"
cat >"$work/build/kv350" <<'STANDIN'
#!/bin/sh
if [ -n "${KV350_SYSFS_ROOT:-}" ] && [ -e "$KV350_SYSFS_ROOT/class/tty/ttyUSB0" ] &&
   [ -c "${KV350_DEV_ROOT:-/nonexistent}/ttyUSB0" ]; then
    echo ready >>result
else
    echo "not ready: KV350_SYSFS_ROOT='${KV350_SYSFS_ROOT:-}'" >>result
fi
STANDIN
chmod +x "$work/build/kv350"

for run in $(seq 20); do
    (cd "$work" && bash -c "$block") >/dev/null 2>"$work/stderr" || {
        cat "$work/stderr" >&2
        echo "run $run: the block failed" >&2
        exit 1
    }
    # The simulator cleans up after the block's kill; the next run needs its
    # directory gone (it refuses a tree that is already there).
    for _ in $(seq 100); do [ -e "$work/board" ] || [ -e "$work/board.env" ] || break; sleep 0.1; done
    if [ -e "$work/board" ] || [ -e "$work/board.env" ]; then
        echo "run $run: the simulator left its tree or its file behind" >&2
        exit 1
    fi
done
if [ "$(sort -u "$work/result")" != ready ] || [ "$(wc -l <"$work/result")" -ne 20 ]; then
    cat "$work/result" >&2
    exit 1
fi
echo "the block found the board ready in 20 of 20 runs"
