#!/usr/bin/env bash
# usage: wayland-window.sh PROGRAM DESKTOP_FILE
# Runs PROGRAM as a native Wayland client of a headless weston and reads the protocol log
# to prove its window was created, named for the menu entry in DESKTOP_FILE, and shown.
set -euo pipefail
program=$1 desktop_file=$2

source "$(dirname "$0")/../window/lib.sh"
name=wayland
logs=(weston.log program.log)
watchdog 60

# The compositor and the client meet in a private runtime directory, so nothing of the
# caller's session is touched and parallel runs cannot collide.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
socket=brackenfold-test
unset DISPLAY

weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
    --log="$work/weston.log" >/dev/null 2>&1 &
weston=$!
pids+=("$weston")
wait_for 20 test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston did not open its socket"

QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=1 \
    "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

# Shown means: a buffer was attached to the toplevel's surface after the compositor's first
# configure was acknowledged, and the compositor put that surface on its output.
shown() {
    local surface
    surface=$(grep -m 1 -o -- '-> xdg_wm_base@[0-9]*\.get_xdg_surface(.*, wl_surface@[0-9]*)' \
        "$work/program.log" | sed 's/.*, \(wl_surface@[0-9]*\))$/\1/')
    [ -n "$surface" ] || return 1
    awk -v attach="-> $surface.attach(wl_buffer@" -v enter="$surface.enter(wl_output@" '
        /-> xdg_surface@[0-9]*\.ack_configure/ { acked = 1 }
        acked && index($0, attach) { attached = 1 }
        index($0, enter) { entered = 1 }
        END { exit !(attached && entered) }
    ' "$work/program.log"
}
shown_or_ended() { shown || program_ended; }
wait_for 20 shown_or_ended && shown || fail "no window was shown within 20 s"

app_id=$(basename "$desktop_file" .desktop)
grep -q "xdg_toplevel@[0-9]*\.set_app_id(\"$app_id\")" "$work/program.log" ||
    fail "the window's app id is not $app_id: $(grep -o 'set_app_id(.*)' "$work/program.log")"
grep -q 'xdg_toplevel@[0-9]*\.set_title("Brackenfold")' "$work/program.log" ||
    fail "the window's title is not Brackenfold: $(grep -o 'set_title(.*)' "$work/program.log")"
grep -q 'xdg_toplevel@[0-9]*\.set_min_size(240, 322)' "$work/program.log" &&
    grep -q 'xdg_toplevel@[0-9]*\.set_max_size(240, 322)' "$work/program.log" ||
    fail "the window does not ask for a fixed 240x322"

# Still up a second later: it did not fail just after mapping. SIGTERM must then end it, by
# its own clean exit or by the signal itself (status 143), not by a crash on the way out.
sleep 1
program_running || fail "the program ended by itself after showing its window"
kill -TERM "$program_pid"
wait_for 10 program_ended || fail "the program was still running 10 s after SIGTERM"
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 143 ] ||
    fail "the program ended with status $status after SIGTERM"
kill -0 "$weston" 2>/dev/null || fail "weston ended while the program ran"
echo "wayland: xdg_toplevel app_id $app_id, title Brackenfold, shown, ended by SIGTERM"
