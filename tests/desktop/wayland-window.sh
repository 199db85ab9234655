#!/usr/bin/env bash
# usage: wayland-window.sh PROGRAM DESKTOP_FILE
# Runs PROGRAM as a native Wayland client of a headless weston and reads the protocol log
# to prove its window was created, named for the menu entry in DESKTOP_FILE, and shown;
# then opens and closes the information panel over AT-SPI, as nothing else can reach a
# headless compositor's windows, and reads from weston where it shows the window.
set -euo pipefail
program=$1 desktop_file=$2
here=$(cd "$(dirname "$0")" && pwd)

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

# --debug lets weston-debug read the compositor's scene graph.
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --debug \
    --log="$work/weston.log" >/dev/null 2>&1 &
weston=$!
pids+=("$weston")
wait_for 20 test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston did not open its socket"

# A session bus of its own, on which the program's accessibility bus is started.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
pids+=($!)
wait_for 10 test -s "$work/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=1 \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/program.log" 2>&1 &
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

# The window as weston shows it: "x y width height" of its client area, which the program
# draws opaque, inside the view with the decorations it draws around it.
client_area() {
    WAYLAND_DISPLAY="$socket" timeout 5 weston-debug scene-graph 2>/dev/null | awk '
        /top-level window .Brackenfold. of/ { inside = 1; next }
        inside && /View [0-9]+ \(/ { exit }
        inside && /opaque: \(/ { print; exit }' |
        sed -n 's/.*(\(-*[0-9]*\), \(-*[0-9]*\)) -> (\(-*[0-9]*\), \(-*[0-9]*\)).*/\1 \2 \3 \4/p' |
        awk '{ print $1, $2, $3 - $1, $4 - $2 }'
}
read -r x0 y0 w0 h0 < <(client_area) || fail "weston shows no client area of the window"
[ "$w0" -eq 240 ] || fail "the window's client area is $w0 wide at first"
client_is() { [ "$(client_area)" = "$x0 $y0 $1 $h0" ]; }
press() { /usr/bin/python3 "$here/../accessibility/atspi-press.py" "$program_pid" "$@"; }
press "Show the publishing information" >>"$work/press.log" 2>&1 ||
    fail "could not press the banner: $(cat "$work/press.log")"
wait_for 10 client_is 440 ||
    fail "opening the panel left the client area at $(client_area), not $x0 $y0 440 $h0"
press "Close" "Closes the publishing information" >>"$work/press.log" 2>&1 ||
    fail "could not press the panel's Close: $(cat "$work/press.log")"
wait_for 10 client_is 240 ||
    fail "closing the panel left the client area at $(client_area), not $x0 $y0 240 $h0"

# Still up: it did not fail after mapping or resizing. SIGTERM must then end it, by its own
# clean exit or by the signal itself (status 143), not by a crash on the way out.
program_running || fail "the program ended by itself after showing its window"
kill -TERM "$program_pid"
wait_for 10 program_ended || fail "the program was still running 10 s after SIGTERM"
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 143 ] ||
    fail "the program ended with status $status after SIGTERM"
kill -0 "$weston" 2>/dev/null || fail "weston ended while the program ran"
echo "wayland: xdg_toplevel app_id $app_id, title Brackenfold, shown; client area 240, 440" \
    "with the panel open and 240 after, at $x0,$y0; ended by SIGTERM"
