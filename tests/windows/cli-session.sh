#!/usr/bin/env bash
# kv350-cli.exe under wine against kv350-boardsim on COM33, as a technician
# runs it on Windows: the board's port found through the device list (the fake
# PL2303 adapter; no --port), the files in the current directory. with-board.sh
# runs it once per scenario (KV350_BOARD), each with its own simulator:
#   cli-session.sh KV350-CLI.EXE PAGER.YAML PAGER.TBL
# PAGER.YAML is the text of a pager from the field, PAGER.TBL its table file
# (encoded from it under wine before the scenarios run); the simulator of
# every scenario starts with PAGER.TBL as the pager's memory.
#
# Each step that fails names itself and shows what kv350-cli printed; with-board.sh
# then shows the frames the board saw. What wine cannot show is left to Windows:
# a port that another program holds opens a second time under wine (Windows
# refuses it, and kv350-cli says "in use by another program"), and a
# pseudo-terminal has no modem lines to raise DTR and RTS on.
set -euo pipefail
cli_exe="$1" pager_yaml="$2" pager_tbl="$3"

step_name="" mark=0 status=0 last_command=""

# step NAME: a step of the scenario; the board's requests are counted from here.
step() {
    step_name="$1"
    last_command=""
    echo "== $KV350_BOARD: $1"
    mark=$(wc -l <"$KV350_BOARD_LOG")
}

fail() {
    {
        echo "cli-session.sh: $KV350_BOARD, step \"$step_name\": $*"
        if [ -n "$last_command" ]; then
            echo "---- $last_command: exit status $status; its output:"
            cat out.txt
            echo "---- its messages:"
            cat err.txt
        fi
    } >&2
    exit 1
}

# cli ARGS...: runs kv350-cli.exe; its exit status in $status, its output and
# messages in out.txt and err.txt, without the CRs of Windows' line ends.
cli() {
    last_command="kv350-cli $*"
    status=0
    "$KV350_WINE_RUN" "$KV350_WINEPREFIX" "$cli_exe" "$@" </dev/null >out.raw 2>err.raw || status=$?
    tr -d '\r' <out.raw >out.txt
    tr -d '\r' <err.raw >err.txt
}

expect_status() {
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

# printed LINE, said LINE: a whole line of kv350-cli's output, of its messages.
printed() {
    grep -qxF -- "$1" out.txt || fail "kv350-cli did not print the line \"$1\""
}
said() {
    grep -qxF -- "$1" err.txt || fail "kv350-cli did not say \"$1\""
}

# The requests the board received since the step began, one a line: "probe",
# "read 1056", "write 0".
requests() {
    tail -n +"$((mark + 1))" "$KV350_BOARD_LOG" | while read -r direction bytes; do
        [ "$direction" = in ] || continue
        read -r -a b <<<"$bytes"
        [ "${#b[@]}" -ge 15 ] || continue
        if [ "${b[10]}" = 35 ]; then  # group '5': the board probe
            echo probe
            continue
        fi
        kind=write
        [ "${b[11]}" = 52 ] && kind=read  # direction 'R'
        echo "$kind $((16#${b[13]} * 256 + 16#${b[14]}))"
    done
}
expect_requests() {
    local seen expected
    seen="$(requests)"
    expected="$(printf '%s\n' "$@")"
    [ "$seen" = "$expected" ] ||
        fail "the board received: $(echo "$seen" | paste -sd,); expected: $(echo "$expected" | paste -sd,)"
}
read_blocks=() write_blocks=()
for address in 0 128 256 384 512 640 768 896 1024; do
    read_blocks+=("read $address")
    write_blocks+=("write $address")
done

# same FILE EXPECTED WHAT: the files are equal byte for byte.
same() {
    cmp -s "$1" "$2" && return 0
    echo "---- differing bytes (offset from 1, octal values): $1 $2" >&2
    cmp -l "$1" "$2" 2>&1 | head -n 20 >&2 || true
    fail "$3"
}

# Patches of a table file at a pager address: text, bytes in hex, or the same
# bytes of another file.
put_text() {
    printf '%s' "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
put_bytes() {
    local file="$1" offset="$2"
    shift 2
    printf "$(printf '\\x%s' "$@")" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}
copy_bytes() {
    dd if="$1" of="$2" bs=1 skip="$3" seek="$3" count="$4" conv=notrunc status=none
}

# A file that a failed command must leave as it is.
earlier_file() {
    printf 'an earlier file\n' >"$1"
    cp "$1" "$1.kept"
}

case "$KV350_BOARD" in
CliSession)
    step "detect"
    cli detect
    expect_status 0
    printed 'COM33	\\.\COM33'  # the fake adapter's port, the only candidate
    printed 'board	COM33'
    expect_requests probe

    step "read"
    cli read read.tbl
    expect_status 0
    said "Read Success!"
    said "FW Ver : 1.2"
    expect_requests probe "read 1056" "${read_blocks[@]}"
    same read.tbl "$pager_tbl" "read.tbl is not the pager's memory"

    # The code plug for the next pager, made as the README shows: its text,
    # edited, checked and written back as a table file.
    step "dump, edit and encode"
    cli dump read.tbl -o read.yaml
    expect_status 0
    same read.yaml "$pager_yaml" "the text of read.tbl is not the text of the pager"
    sed -e 's/^  serial-number: .*/  serial-number: none/' \
        -e 's/^  model-stamp: KV350$/  model-stamp: KV300/' \
        -e 's/^  version-stamp: V1.1.0$/  version-stamp: V1.0.9/' \
        -e 's/^  programmed: true$/  programmed: false/' \
        -e 's/^  sc-variant: SC3$/  sc-variant: SC2/' \
        -e 's/^    capcode: 1000000$/    capcode: 1000100/' \
        -e 's/text: SITE 12}$/text: SITE 14}/' \
        read.yaml >write.yaml
    cli encode write.yaml -o write.tbl
    expect_status 0
    cli diff read.tbl write.tbl
    expect_status 1
    diff -u - out.txt >&2 <<'EOF' || fail "write.tbl differs from read.tbl in other fields than edited"
pager.model-stamp: KV350 -> KV300
pager.version-stamp: V1.1.0 -> V1.0.9
pager.serial-number: "KV350A0012345" -> none
pager.programmed: true -> false
pager.sc-variant: SC3 -> SC2
capcodes.cap-1.capcode: 1000000 -> 1000100
prompts.power-up-logo.text: SITE 12 -> SITE 14
EOF

    step "write"
    cp write.tbl write.kept
    cli write write.tbl
    expect_status 0
    said "Serial No. KV350A0012345"
    said "FW Ver : 1.2"
    said "Write Success !"
    expect_requests probe "read 1056" "read 1040" "read 66" "${write_blocks[@]}"
    same write.tbl write.kept "write changed write.tbl"
    # What the pager must hold: the code plug as written, with what Write
    # carries into it: the pager's own serial record, the contrast table of
    # the code plug's SC variant (SC2: table C, contrast level 4), the model
    # and version stamps, and the programmed flag.
    cp write.tbl expected.tbl
    copy_bytes "$pager_tbl" expected.tbl 1040 16
    put_bytes expected.tbl 224 0B 05 07 09 0B 0D 0F 11 13 04
    put_bytes expected.tbl 992 01
    put_text expected.tbl 993 KV350
    put_text expected.tbl 1001 V1.1.0
    put_text expected.tbl 1056 KV350
    same "$KV350_BOARD_DUMP" expected.tbl "the pager does not hold the code plug as written"

    step "verify"
    cli verify expected.tbl
    expect_status 0
    said "Verify Success!"
    expect_requests probe "${read_blocks[@]}"

    # Named by a path from the drive's root (wine's Z: is the Linux root), which
    # is a file on Windows, not a "/name" option.
    step "verify against another file"
    cli verify "$PWD/read.tbl"
    expect_status 1
    said "Verify Error!"
    ;;

CliSilentBoard)
    step "detect"
    cli detect
    expect_status 4
    printed 'board	none'
    said "kv350-cli: no programming board answers on COM33"
    expect_requests probe

    step "read"
    earlier_file read.tbl
    cli read read.tbl
    expect_status 4
    said "kv350-cli: no programming board answers on COM33"
    same read.tbl read.tbl.kept "a failed read changed read.tbl"
    expect_requests probe
    ;;

CliHangUp)
    # The board goes at the fourth block of the code plug.
    step "read"
    earlier_file read.tbl
    cli read read.tbl
    expect_status 4
    said "Read stopped: the link to the programming board failed."
    same read.tbl read.tbl.kept "a failed read changed read.tbl"
    expect_requests probe "read 1056" "read 0" "read 128" "read 256" "read 384"
    ;;

CliBadChecksum)
    # The probe and the model block are answered plainly, every block after
    # them with a wrong checksum.
    step "read"
    earlier_file read.tbl
    cli read read.tbl
    expect_status 4
    said "Read Error!"
    same read.tbl read.tbl.kept "a failed read changed read.tbl"
    expect_requests probe "read 1056" "read 0"

    step "verify"
    cli verify "$pager_tbl"
    expect_status 4
    said "Read Error!"
    ;;

CliOtherModel)
    step "read"
    cli read read.tbl
    expect_status 5
    said "This pager is not KV350 !"
    [ ! -e read.tbl ] || fail "read.tbl was written"
    expect_requests probe "read 1056"

    step "write"
    cp "$pager_tbl" write.tbl
    cli write write.tbl
    expect_status 5
    said "This pager is not KV350 !"
    expect_requests probe "read 1056"
    [ ! -e "$KV350_BOARD_DUMP" ] || fail "the pager was written"
    ;;

*)
    echo "cli-session.sh: no session for scenario \"$KV350_BOARD\"" >&2
    exit 2
    ;;
esac
echo "== $KV350_BOARD: every step passed"
