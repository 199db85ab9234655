#!/usr/bin/env bash
# usage: closed-streams.sh PROGRAM
# Starts PROGRAM on its own Xvfb display with standard error closed, and then with all three
# standard streams closed, with Qt's platform logging on so that it writes to standard error
# at once. Left closed, the number goes to the X connection, the log lines corrupt it and no
# window ever appears; reopened on /dev/null, the window appears as usual.
program=$1
BRACKENFOLD_TEST_NAME=commandline.closed-streams
source "$(dirname "$0")/../window/lib.sh"

watchdog 100
start_display

for closed in "2" "0 1 2"; do
    redirections=()
    for descriptor in $closed; do
        redirections+=("$descriptor>&-")
    done
    # eval applies the closing redirections to the program alone.
    eval 'QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="qt.qpa.*=true" "$program" '"${redirections[*]}"' &'
    program_pid=$!
    pids+=("$program_pid")
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" 2>/dev/null |
        sed -n 1p) || true
    [ -n "$window" ] || fail "closed $closed: no window appeared within 20 s"
    for descriptor in $closed; do
        target=$(readlink "/proc/$program_pid/fd/$descriptor")
        [ "$target" = /dev/null ] || fail "closed $closed: descriptor $descriptor is $target"
    done
    kill -TERM "$program_pid"
    expect_clean_exit "SIGTERM with $closed closed at start"
done
