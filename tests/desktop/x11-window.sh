#!/usr/bin/env bash
# usage: x11-window.sh PROGRAM DESKTOP_FILE
# Runs PROGRAM on its own Xvfb display under openbox, checks what a desktop reads from its
# window to tie it to the menu entry in DESKTOP_FILE, then closes it as a user would.
set -euo pipefail
program=$1 desktop_file=$2

source "$(dirname "$0")/../window/lib.sh"
name=x11
watchdog 60
start_display
start_program "$program"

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
