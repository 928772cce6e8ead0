# Shared steps of the end-to-end scenarios: a private X server (Xvfb) with a
# window manager (openbox), the simulated programming board in a fake device
# tree, the built kv350 on it, and real input events from xdotool. Sourced by
# run-scenario.sh; every wait is for a condition, with a generous deadline.
#
# Needs: KV350 and KV350_BOARDSIM (the built programs), E2E_ARTIFACTS (where a
# failing scenario leaves its screenshot and the board's frame log).

E2E_PIDS=()
E2E_WINDOW=""
E2E_DIR=""
E2E_SCENARIO="${E2E_SCENARIO:-scenario}"

e2e_log() { echo "[$E2E_SCENARIO] $*"; }

# Ends the scenario: what went wrong, with a screenshot of the screen kept.
fail() {
    echo "FAILED [$E2E_SCENARIO]: $*" >&2
    if [ -n "${DISPLAY:-}" ] && [ -n "$E2E_DIR" ]; then
        mkdir -p "$E2E_ARTIFACTS"
        local shot="$E2E_ARTIFACTS/$E2E_SCENARIO.png"
        if import -window root "$shot" 2>/dev/null; then echo "  screenshot: $shot" >&2; fi
        local log
        for log in frames.log kv350.log openbox.log xvfb.log board.err; do
            [ -f "$E2E_DIR/$log" ] && cp "$E2E_DIR/$log" "$E2E_ARTIFACTS/$E2E_SCENARIO-$log"
        done
        echo "  logs (frames, program, window manager): $E2E_ARTIFACTS/$E2E_SCENARIO-*.log" >&2
    fi
    exit 1
}

# wait_for SECONDS WHAT COMMAND...: runs COMMAND until it succeeds.
wait_for() {
    local seconds="$1" what="$2"
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        [ "$SECONDS" -lt "$deadline" ] || fail "waited ${seconds} s for $what"
        sleep 0.1
    done
}

# Stops what the scenario started, newest first, each by its own pid.
e2e_cleanup() {
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${E2E_PIDS[i]}" 2>/dev/null || true
        wait "${E2E_PIDS[i]}" 2>/dev/null || true
    done
    [ -n "$E2E_DIR" ] && rm -rf "$E2E_DIR"
}

e2e_require_tools() {
    local tool
    for tool in Xvfb openbox xdotool xprop xclip import; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED [$E2E_SCENARIO]: $tool is not installed (bash scripts/test.sh installs it)"
            exit 77
        fi
    done
}

# The X server on a free display, and openbox managing it.
e2e_start_desktop() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$E2E_DIR/display" \
        >"$E2E_DIR/xvfb.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 30 "the X server" test -s "$E2E_DIR/display"
    export DISPLAY=":$(head -n1 "$E2E_DIR/display")"
    openbox --sm-disable >"$E2E_DIR/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 30 "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

# e2e_start_board [SIMULATOR OPTIONS...]: the board as a USB adapter whose
# product string itself says "COM", handing bytes over in USB-like bursts.
e2e_start_board() {
    "$KV350_BOARDSIM" --root "$E2E_DIR/board" --product "USB to COM Cable" --bursts 8,16 \
        --log "$E2E_DIR/frames.log" --dump "$E2E_DIR/pager.bin" "$@" \
        >"$E2E_DIR/board.env" 2>"$E2E_DIR/board.err" &
    E2E_PIDS+=($!)
    wait_for 30 "the simulated board" grep -q KV350_DEV_ROOT "$E2E_DIR/board.env"
}

# The program, from a start-up directory of its own, on the X server; waits
# for its window and for the board to be found (the probe answered).
e2e_start_program() {
    mkdir -p "$E2E_DIR/startup"
    (cd "$E2E_DIR/startup" &&
        exec env $(head -n1 "$E2E_DIR/board.env") QT_QPA_PLATFORM=xcb "$KV350") \
        >"$E2E_DIR/kv350.log" 2>&1 &
    E2E_PROGRAM=$!
    E2E_PIDS+=($E2E_PROGRAM)
    wait_for 60 "the main window" main_window_shown
    E2E_WINDOW="$(xdotool search --onlyvisible --name '^KV350 V1.1.0$' | head -n1)"
    wait_for 30 "the board to be found" grep -q '^out .* 35 52 02' "$E2E_DIR/frames.log"
    # The window shows the connection on the tick that got the answer.
    sleep 0.2
}

main_window_shown() { xdotool search --onlyvisible --name '^KV350 V1.1.0$'; }

# e2e_begin [SIMULATOR OPTIONS...]: desktop, board and program, ready to use.
e2e_begin() {
    e2e_require_tools
    E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/kv350-e2e.XXXXXX")"
    trap e2e_cleanup EXIT
    e2e_start_desktop
    e2e_start_board "$@"
    e2e_start_program
    activate_main_window
}

activate_main_window() {
    timeout 10 xdotool windowactivate --sync "$E2E_WINDOW" >/dev/null 2>&1 || true
    wait_for 20 "the main window to be active" main_window_active
}
main_window_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$E2E_WINDOW" ]; }

# Keys and typing go to whatever has the keyboard focus, as from a keyboard.
key() { xdotool key --clearmodifiers "$@"; }
# A barcode scanner: the characters and the closing Enter a few ms apart.
# One xdotool call, so that no process start falls between the keys (the entry
# counts as scanned only if Enter follows the second key within 250 ms).
# Letters and digits are their own key names.
scan() {
    local keys=() i
    for ((i = 0; i < ${#1}; i++)); do keys+=("${1:i:1}"); done
    xdotool key --delay 8 "${keys[@]}" Return
}
# A person: about eight keys a second.
type_by_hand() { xdotool type --delay 120 "$1"; }

# click X Y: a left click at the point of the main window's client area.
click() {
    xdotool mousemove --window "$E2E_WINDOW" "$1" "$2" sleep 0.1 click 1
}

# Message boxes are captioned with the application title, the frequency
# refusal with the board's model.
message_box() { xdotool search --onlyvisible --name '^(KV350|RM-C38)$' | head -n1; }

# expect_box TEXT SECONDS: waits for a message box and checks that its text
# holds TEXT (read with Ctrl+C, which copies a message box's text). The box
# stays open.
expect_box() {
    local text="$1" seconds="${2:-30}"
    wait_for "$seconds" "a message box saying \"$text\"" message_box
    local box
    box="$(message_box)"
    timeout 10 xdotool windowactivate --sync "$box" >/dev/null 2>&1 || true
    local copied="" deadline=$((SECONDS + 10))
    until [[ "$copied" == *"$text"* ]] || [ "$SECONDS" -ge "$deadline" ]; do
        key ctrl+c
        sleep 0.2
        copied="$(xclip -o -selection clipboard 2>/dev/null || true)"
    done
    [[ "$copied" == *"$text"* ]] || fail "the message box says \"${copied//$'\n'/ }\", not \"$text\""
    BOX_TEXT="$copied"
}

# Closes the box in front with Enter and waits until it has gone.
close_box_with_enter() {
    key Return
    wait_for 20 "the message box to close" no_message_box
}
no_message_box() { [ -z "$(message_box)" ]; }

# pager_bytes OFFSET COUNT: the pager's memory as the board last dumped it, in hex.
pager_bytes() {
    od -An -tx1 -v -j "$1" -N "$2" "$E2E_DIR/pager.bin" | tr -d ' \n'
}

# frames DIRECTION HEX: how many frames the board logged in that direction
# whose bytes contain HEX (for example "in" " 33 53 82").
frames() { grep -c "^$1 .*$2" "$E2E_DIR/frames.log" || true; }
