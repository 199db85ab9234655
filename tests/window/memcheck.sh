#!/usr/bin/env bash
# usage: memcheck.sh PROGRAM SUPPRESSIONS HOW
# Runs PROGRAM under valgrind's memcheck on its own display, from the start to a normal
# close (HOW: close-button after a short session of use, or alt-f4 right away), and
# fails on any memory error or any block definitely lost. SUPPRESSIONS holds the known reports of the system's libraries.
program=$1 suppressions=$2 how=$3
BRACKENFOLD_TEST_NAME="window.memcheck.$how"
source "$(dirname "$0")/lib.sh"

command -v valgrind >/dev/null || fail "valgrind is missing (tools/setup-debian installs it)"
watchdog 840
start_display

START_SECONDS=300 start_program env --default-signal=HUP,INT,TERM \
    valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
    --errors-for-leak-kinds=definite --show-leak-kinds=definite --track-origins=yes \
    --num-callers=40 --gen-suppressions=all --suppressions="$suppressions" "$program"
# Under valgrind the first paint takes a while; let the start-up finish before closing.
sleep 3

# A short session of use first, so the handlers run under the check too: a slider on
# each page, the Help overlay and its tick, the information panel and its Close. Each
# action is checked for what it did, so that a change of layout cannot turn the session
# into clicks on nothing.

# A digest of the pixels of the tab control, the pages and the result panel.
pages_picture() {
    import -window "$window" -crop 209x249+16+16 +repage rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}
pages_differ_from() { [ "$(pages_picture)" != "$1" ]; }
pages_equal() { [ "$(pages_picture)" = "$1" ]; }

# The award line Ctrl+C puts on the clipboard.
copied_line() {
    press ctrl+c
    timeout 20 xclip -o -selection clipboard 2>/dev/null
}
copied_line_matches() { copied_line | grep -Eqx "$1"; }

expect_copied() {
    wait_for 60 copied_line_matches "$1" ||
        fail "after $2 Ctrl+C copied '$(copied_line || true)', not a line matching '$1'"
}

client_width() { client_geometry | cut -d' ' -f3; }
client_width_at_least() { [ "$(client_width)" -ge "$1" ]; }
client_width_at_most() { [ "$(client_width)" -le "$1" ]; }

use_the_window() {
    local before step
    before=$(pages_picture)
    click_at 33 27
    wait_for 60 pages_differ_from "$before" || fail "the Party tab showed no other page"
    expect_copied "1 player of level 1 vs 1 creature of CR 1: 300 XP total, 300 XP each" \
        "choosing the Party page"
    click_at 150 90
    click_at 150 90
    expect_copied "5 players of level 1 vs 1 creature of CR 1: 300 XP total, 60 XP each" \
        "two clicks on the players' track"

    before=$(pages_picture)
    click_at 98 27
    wait_for 60 pages_differ_from "$before" || fail "the Creatures tab showed no other page"
    for step in $(seq 10); do
        click_at 170 90
        sleep 0.3
    done
    expect_copied "5 players of level 1 vs 1 creature of CR (1[1-9]|20): no award in the table \(N/A\)" \
        "ten clicks on the Challenge Rating track"

    before=$(pages_picture)
    click_at 120 292
    wait_for 60 pages_differ_from "$before" || fail "the Help button opened no overlay"
    click_at 171 242
    wait_for 60 pages_equal "$before" || fail "the tick did not close the overlay"

    before=$(pages_picture)
    click_at 161 27
    wait_for 60 pages_differ_from "$before" || fail "the About tab showed no other page"
    click_at 120 240
    # Wide enough to show the whole panel, which ends 433 pixels from the left.
    wait_for 60 client_width_at_least 433 ||
        fail "the banner left the window's client $(client_width) wide, too narrow for the panel"
    click_at 341 292
    wait_for 60 client_width_at_most 248 ||
        fail "the information panel's Close left the window's client $(client_width) wide"
}

case $how in
close-button)
    use_the_window
    click_at 48 292
    ;;
alt-f4) press alt+F4 ;;
*) fail "no such way to close: $how" ;;
esac

status=0
wait_for 300 program_ended || fail "the program still ran 300 s after closing"
wait "$program_pid" || status=$?
summary=$(grep -E 'ERROR SUMMARY|definitely lost:' "$work/program.log" || true)
echo "$summary"
if [ "$status" -ne 0 ]; then
    cat "$work/program.log" >&2
    : >"$work/program.log"
    fail "valgrind ended with status $status"
fi
echo "$name: no memory error and nothing definitely lost"
