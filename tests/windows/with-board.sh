#!/usr/bin/env bash
# Runs a Windows test program under wine against kv350-boardsim on COM33:
#   with-board.sh SCENARIO BOARDSIM WINE-RUN PREFIX -- SIMULATOR-OPTIONS... -- PROGRAM [ARGS...]
# or a session script, which runs on Linux and starts Windows programs itself:
#   with-board.sh SCENARIO BOARDSIM WINE-RUN PREFIX -- SIMULATOR-OPTIONS... -- --session SCRIPT [ARGS...]
# The simulator runs on Linux, outside wine, on a pseudo-terminal that the
# prefix's COM33 is linked to for the run. The program learns the scenario
# from KV350_BOARD and finds the code plug the board last stored (the
# simulator's --dump) at KV350_BOARD_DUMP, as a Windows path. A session script
# runs in an empty directory of its own and gets, besides KV350_BOARD, the
# Linux paths of the dump (KV350_BOARD_DUMP) and of the simulator's frame log
# (KV350_BOARD_LOG), and runs a Windows program with
# "$KV350_WINE_RUN" "$KV350_WINEPREFIX" PROGRAM [ARGS...].
# The frame log is shown when the program or the script fails.
set -euo pipefail
scenario="$1" boardsim="$2" wine_run="$3" prefix="$4"
shift 4
[ "${1:-}" = "--" ] || { echo "with-board.sh: -- expected before the simulator options" >&2; exit 2; }
shift
sim_options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    sim_options+=("$1")
    shift
done
[ $# -gt 1 ] || { echo "with-board.sh: -- PROGRAM expected" >&2; exit 2; }
shift
session=false
if [ "$1" = "--session" ]; then
    [ $# -gt 1 ] || { echo "with-board.sh: --session SCRIPT expected" >&2; exit 2; }
    session=true
    shift
fi

work="$(mktemp -d)"
sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -f "$prefix/dosdevices/com33"
    rm -rf "$work"
}
trap cleanup EXIT

"$boardsim" "${sim_options[@]}" --dump "$work/pager.tbl" --log "$work/frames.log" \
    >"$work/device" 2>"$work/boardsim.err" &
sim_pid=$!
# The simulator prints its pseudo-terminal's path once it answers.
for _ in $(seq 600); do
    [ "$(wc -l <"$work/device")" -ge 1 ] && break
    if ! kill -0 "$sim_pid" 2>/dev/null; then
        echo "with-board.sh: kv350-boardsim did not start:" >&2
        cat "$work/boardsim.err" >&2
        exit 1
    fi
    sleep 0.05
done
device="$(head -n 1 "$work/device")"
[ -c "$device" ] || { echo "with-board.sh: no pseudo-terminal from kv350-boardsim" >&2; exit 1; }
ln -sfn "$device" "$prefix/dosdevices/com33"

status=0
if $session; then
    mkdir "$work/session"
    (cd "$work/session" &&
        KV350_BOARD="$scenario" KV350_BOARD_DUMP="$work/pager.tbl" \
        KV350_BOARD_LOG="$work/frames.log" KV350_WINE_RUN="$wine_run" KV350_WINEPREFIX="$prefix" \
        bash "$@") || status=$?
else
    KV350_BOARD="$scenario" KV350_BOARD_DUMP="Z:$work/pager.tbl" "$wine_run" "$prefix" "$@" \
        || status=$?
fi
if [ "$status" -ne 0 ]; then
    echo "---- frames seen by kv350-boardsim" >&2
    cat "$work/frames.log" >&2 || true
fi
exit "$status"
