#!/usr/bin/env bash
# The program's window as a window manager frames it, on an X server of a given
# screen size: its outer geometry (frame included) must become the expected
# one, the About box must stand in the middle of the screen, and a minimised
# window must come back where it was.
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
    echo "FAIL: $* (DISPLAY=${DISPLAY:-})" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; } >&2
    done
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

# True while process $1 runs.
alive() { kill -0 "$1" 2>/dev/null; }

# Xvfb on a display it picks itself, and openbox on it. Servers started at the
# same moment by parallel tests can race for a display number; a start that
# does not end with both programs running is tried again.
start_desktop() {
    local attempt xvfb wm
    for attempt in 1 2 3 4 5; do
        : >"$work/display"
        exec 3>"$work/display"
        Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
        xvfb=$!
        exec 3>&-
        # The number ends with a line break: only then is all of it there.
        local end=$((SECONDS + DEADLINE))
        until [ "$(wc -l <"$work/display")" -ge 1 ] || ! alive "$xvfb" || ((SECONDS >= end)); do
            sleep 0.1
        done
        if alive "$xvfb" && [ "$(wc -l <"$work/display")" -ge 1 ]; then
            export DISPLAY=":$(head -n 1 "$work/display")"
            openbox --sm-disable >"$work/openbox.log" 2>&1 &
            wm=$!
            until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
                ! alive "$wm" || ! alive "$xvfb" || ((SECONDS >= end)); do
                sleep 0.1
            done
            if alive "$wm" && alive "$xvfb" &&
                xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
                pids+=("$xvfb" "$wm")
                return 0
            fi
            kill "$wm" 2>/dev/null || true
            wait "$wm" 2>/dev/null || true
        fi
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
        echo "desktop start $attempt failed, trying again" >&2
    done
    fail "no X server with a window manager after $attempt tries"
}
start_desktop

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
    alive "${pids[2]}" || fail "kv350 ended"
    sleep 0.1
done
echo "main window frame $last_frame on $screen (scale $scale)"

# With the main window moved to a corner, Help > About from the keyboard, as a
# user opens it: the box opens in the middle of the screen all the same.
main="$(find_window '^KV350 V1\.1\.0')"
timeout "$DEADLINE" xdotool windowmove --sync "$main" 0 0 || fail "main window not moved"
# One try: the Help menu by its access key (the open menu is a second window of
# the program's), then its first item. A key that went to no window is sent
# again on the next try.
try_to_open_about() {
    [ -n "$(find_window '^About$')" ] && return 0
    timeout 5 xdotool windowactivate --sync "$main" >/dev/null 2>&1 || return 1
    xdotool key --clearmodifiers Escape alt+h
    local i
    for i in $(seq 30); do
        if [ "$(xdotool search --onlyvisible --class kv350 | wc -l)" -ge 2 ]; then
            xdotool key Return
            break
        fi
        sleep 0.1
    done
    for i in $(seq 30); do
        [ -n "$(find_window '^About$')" ] && return 0
        sleep 0.1
    done
    return 1
}
wait_until "About box" try_to_open_about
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

# Minimised and restored, the window stays where the user put it and keeps its
# size: the start's placement is for the start only.
xdotool key --clearmodifiers Escape
wait_until "About box closed" test -z "$(find_window '^About$')"
moved="$(frame_of "$main")" || fail "no frame of the moved main window"
timeout "$DEADLINE" xdotool windowminimize --sync "$main" || fail "main window not minimised"
timeout "$DEADLINE" xdotool windowactivate --sync "$main" || fail "main window not restored"
# The About box again, from the keyboard: once it is up, the window has
# handled everything its restoring brought.
wait_until "About box after the restore" try_to_open_about
restored="$(frame_of "$main")" || fail "no frame of the restored main window"
agrees "$restored" "$moved" || fail "restored main window frame $restored, was $moved"
echo "restored main window frame $restored"
