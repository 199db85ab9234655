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
# each page, the Help overlay and its tick, the information panel and its Close.
use_the_window() {
    local step
    for step in "33 27" "150 90" "150 90" "98 27"; do
        click_at $step
        sleep 0.5
    done
    for step in $(seq 10); do
        click_at 170 90
        sleep 0.3
    done
    for step in "120 292" "171 242" "161 27" "120 240" "341 292"; do
        click_at $step
        sleep 1
    done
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
