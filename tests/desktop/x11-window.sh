#!/usr/bin/env bash
# usage: x11-window.sh PROGRAM DESKTOP_FILE
# Runs PROGRAM on its own Xvfb display under openbox, checks what a desktop reads from its
# window to tie it to the menu entry in DESKTOP_FILE, then closes it as a user would.
set -euo pipefail
program=$1 desktop_file=$2

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "x11: $*" >&2
    if [ -s "$work/program.log" ]; then
        echo "x11: the program's output:" >&2
        cat "$work/program.log" >&2
    fi
    exit 1
}

# Polls COMMAND every 0.1 s for up to SECONDS.
wait_for() {
    local seconds=$1
    shift
    local tries=$((seconds * 10))
    until "$@" >/dev/null 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# -displayfd picks a free display number and writes it once the server accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 20 grep -q '^[0-9]' "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_for 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    fail "openbox did not start"

QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }

window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" 2>/dev/null |
    sed -n 1p) || true
[ -n "$window" ] || fail "no window appeared within 20 s"

# A window manager tells a main window from the rest by the type and by not being transient.
xprop -id "$window" _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR >"$work/kind"
grep -qx '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL' "$work/kind" &&
    grep -q 'WM_TRANSIENT_FOR:  not found' "$work/kind" ||
    fail "the first window is not the main window: $(cat "$work/kind")"

size=$(xwininfo -id "$window" |
    sed -n 's/^ *Width: \([0-9]*\)$/\1/p; s/^ *Height: \([0-9]*\)$/x\1/p' | tr -d '\n')
[ "$size" = 240x322 ] || fail "the window is $size, not 240x322"

# The class part is what StartupWMClass names; the instance part is the executable's name.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_file")
[ -n "$wm_class" ] || fail "$desktop_file has no StartupWMClass"
actual=$(xprop -id "$window" WM_CLASS)
expected="WM_CLASS(STRING) = \"brackenfold\", \"$wm_class\""
[ "$actual" = "$expected" ] || fail "got $actual, expected $expected"

actual=$(xprop -id "$window" _NET_WM_NAME)
expected='_NET_WM_NAME(UTF8_STRING) = "Brackenfold"'
[ "$actual" = "$expected" ] || fail "got $actual, expected $expected"

# Task bars and window switchers show this icon, not the menu entry's.
xprop -id "$window" _NET_WM_ICON >"$work/icon"
grep -q 'Icon (' "$work/icon" || fail "the window carries no icon"

# Alt+F4 makes openbox ask the program to close the window, as its close box does.
xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
wait_for 10 program_ended || fail "the program was still running 10 s after Alt+F4"
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status after Alt+F4"
echo "x11: window $window: $expected, class $wm_class, 240x322, closed cleanly"
