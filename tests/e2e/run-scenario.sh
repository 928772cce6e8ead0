#!/usr/bin/env bash
# One end-to-end scenario: the built kv350 under Xvfb and openbox against the
# simulated board, driven by real key and mouse events as a technician at the
# bench drives it. Usage: run-scenario.sh NAME (the functions below).
set -euo pipefail
E2E_SCENARIO="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Points of the main window's client area (the menu bar is its top 20 pixels).
SERIAL_FIELD=(91 48)
CAPCODE_1=(96 150)
CAPCODE_2_ON=(143 182)
FREQUENCY_RANGE=(211 360)
FREQUENCY=(196 420)

# The board is found through an adapter named "USB to COM Cable"; Read takes
# the pager's nine blocks (and the model block) through USB-like bursts.
connect_read() {
    e2e_begin
    key F3
    expect_box "Read Success!" 60
    close_box_with_enter
    [ "$(frames in ' 33 52 03')" -eq 10 ] || fail "Read sent $(frames in ' 33 52 03') read requests, not 10"
}

# A capcode typed by hand is written to the pager and verified.
capcode_write_verify() {
    e2e_begin
    click "${CAPCODE_1[@]}"
    type_by_hand 1234567
    key Return
    key F4
    expect_box "Write Success !" 60
    close_box_with_enter
    # Capcode #1 = 1234567 (0x12D687), ON: bytes 864..866.
    [ "$(pager_bytes 864 3)" = "92d687" ] || fail "the pager holds capcode bytes $(pager_bytes 864 3)"
    key F9
    expect_box "Verify Success!" 60
    close_box_with_enter
}

# Three pagers in a row, each by its scanned serial number; each success box
# is closed with Enter and the next scan goes straight into the field.
series_of_scans() {
    e2e_begin
    click "${SERIAL_FIELD[@]}"
    local serial
    for serial in AB0000000001 AB0000000002 AB0000000003; do
        scan "$serial"
        expect_box "Write Success !" 60
        close_box_with_enter
        wait_for 20 "the main window to be active again" main_window_active
        local written
        written="$(printf '%b' "$(pager_bytes 1040 12 | sed 's/../\\x&/g')")"
        [ "$written" = "$serial" ] || fail "the pager holds serial \"$written\", not $serial"
    done
}

# Ctrl+E ends the program while an edit, the invisible focus edit included,
# holds the focus.
ctrl_e_exits() {
    e2e_begin
    click "${CAPCODE_1[@]}"
    key ctrl+e
    wait_for 30 "the program to end on Ctrl+E" program_ended
}
program_ended() { ! kill -0 "$E2E_PROGRAM" 2>/dev/null; }

# A refused entry: the click on a list that left the edit does nothing at
# all; the list does not open once the box is closed.
refused_entry_then_click_on_a_list() {
    e2e_begin
    click "${FREQUENCY[@]}"
    type_by_hand 1
    click "${FREQUENCY_RANGE[@]}"
    expect_box "Frequency setting error(" 30
    close_box_with_enter
    wait_for 20 "the main window to be active again" main_window_active
    sleep 1  # a list that opens does so at once; give it the chance
    local windows
    windows="$(xdotool search --onlyvisible --pid "$E2E_PROGRAM" | wc -l)"
    [ "$windows" -eq 1 ] || fail "the click that left the edit opened the list ($windows windows shown)"
    # The same with a check box: the refused click neither ticks it nor
    # leaves it pressed, and once the entry is put right the next click on it
    # ticks it (its release is not swallowed).
    click "${CAPCODE_2_ON[@]}"
    expect_box "Frequency setting error(" 30
    close_box_with_enter
    wait_for 20 "the main window to be active again" main_window_active
    key End shift+Home
    type_by_hand 15300000
    click "${CAPCODE_2_ON[@]}"
    key F4
    expect_box "Write Success !" 60
    close_box_with_enter
    [ "$(pager_bytes 867 1)" = "92" ] || fail "capcode #2's ON box is $(pager_bytes 867 1), not ticked once"
}

# The adapter is pulled in the middle of a Write: the message says what that
# means for the pager and keeps the port's error for support.
adapter_pulled_during_write() {
    # Requests: probe, model, serial, firmware, two blocks; then the line drops.
    e2e_begin --fault hangup-after=6
    key F4
    expect_box "Write stopped after 2 of 9 blocks" 60
    [[ "$BOX_TEXT" == *"must be written again"* ]] || fail "the message does not say to write again"
    [[ "$BOX_TEXT" == *"Serial port error (code "* ]] || fail "the message lost the port's error"
    close_box_with_enter
}

"$E2E_SCENARIO"
e2e_log "passed"
