#!/usr/bin/env bash
# The program's window as a window manager frames it, on an X server of a given
# screen size: its outer geometry (frame included) must become the expected
# one, and the About box must stand in the middle of the screen.
#
#   window_on_screen.sh PROGRAM SCREEN EXPECTED [SCALE]
#     SCREEN    the X screen, "1366x768"
#     EXPECTED  the main window's frame, "762x698+302+35", in screen pixels
#     SCALE     Qt's scale factor (QT_SCALE_FACTOR), 1 by default
#
# Every geometry may be off by TOLERANCE pixels (scaled sizes round). Every wait
# is for a condition, with a generous deadline.
set -euo pipefail

program="$1"
screen="$2"
expected="$3"
scale="${4:-1}"
readonly TOLERANCE=3
readonly DEADLINE=60  # seconds, for each condition

work="$(mktemp -d)"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs "$@" every tenth of a second until it succeeds; fails after DEADLINE.
wait_until() {
    local what="$1"
    shift
    local end=$((SECONDS + DEADLINE))
    until "$@"; do
        ((SECONDS < end)) || fail "no $what within $DEADLINE s"
        sleep 0.1
    done
}

# The X server picks a free display and tells its number on a descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
wait_until "X server" test -s "$work/display"
export DISPLAY=":$(cat "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_until "window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

# The program in an empty start-up folder, with no serial devices to find.
mkdir -p "$work/start" "$work/sys" "$work/dev"
(
    cd "$work/start"
    exec env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" KV350_SYSFS_ROOT="$work/sys" \
        KV350_DEV_ROOT="$work/dev" "$program"
) >"$work/kv350.log" 2>&1 &
pids+=($!)

# "WxH+X+Y" of a window's frame: its own geometry and the frame's extents.
frame_of() {
    local window="$1" info extents x y w h left right top bottom
    info="$(xwininfo -id "$window" 2>/dev/null)" || return 1
    x="$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")"
    y="$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")"
    w="$(sed -n 's/.*Width: *//p' <<<"$info")"
    h="$(sed -n 's/.*Height: *//p' <<<"$info")"
    extents="$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null)" || return 1
    [[ "$extents" == *=* ]] || return 1
    IFS=', ' read -r left right top bottom <<<"${extents#*= }"
    echo "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"
}

# True when two "WxH+X+Y" agree within TOLERANCE in every number.
agrees() {
    local a b i
    read -r -a a <<<"$(tr 'x+' '  ' <<<"$1")"
    read -r -a b <<<"$(tr 'x+' '  ' <<<"$2")"
    ((${#a[@]} == 4 && ${#b[@]} == 4)) || return 1
    for i in 0 1 2 3; do
        local d=$((a[i] - b[i]))
        ((d <= TOLERANCE && d >= -TOLERANCE)) || return 1
    done
}

find_window() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1
}

main_frame_is_expected() {
    local window
    window="$(find_window '^KV350 V1\.1\.0')"
    [ -n "$window" ] || return 1
    last_frame="$(frame_of "$window")" || return 1
    agrees "$last_frame" "$expected"
}

last_frame="none"
end=$((SECONDS + DEADLINE))
until main_frame_is_expected; do
    ((SECONDS < end)) || fail "main window frame $last_frame, expected $expected on $screen (scale $scale)"
    kill -0 "${pids[2]}" 2>/dev/null || fail "kv350 ended: $(cat "$work/kv350.log")"
    sleep 0.1
done
echo "main window frame $last_frame on $screen (scale $scale)"

# With the main window moved to a corner, Help > About from the keyboard, as a
# user opens it: the box opens in the middle of the screen all the same.
main="$(find_window '^KV350 V1\.1\.0')"
xdotool windowmove --sync "$main" 0 0
xdotool windowactivate --sync "$main" key --clearmodifiers alt+h
# The open menu is a second window of the program's.
wait_until "Help menu" sh -c '[ "$(xdotool search --onlyvisible --class kv350 | wc -l)" -ge 2 ]'
xdotool key Return
about_is_centred() {
    local window frame w h x y width height
    window="$(find_window '^About$')"
    [ -n "$window" ] || return 1
    frame="$(frame_of "$window")" || return 1
    read -r w h x y <<<"$(tr 'x+' '  ' <<<"$frame")"
    width="${screen%x*}"
    height="${screen#*x}"
    last_frame="$frame"
    agrees "$frame" "${w}x${h}+$(((width - w) / 2))+$(((height - h) / 2))"
}
last_frame="none"
end=$((SECONDS + DEADLINE))
until about_is_centred; do
    ((SECONDS < end)) || fail "About box frame $last_frame, not centred on $screen"
    sleep 0.1
done
echo "About box frame $last_frame"
