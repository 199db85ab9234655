# Sourced by the real-window and desktop tests: a private Xvfb display under openbox, the program on
# it, and the X11 readings the tests compare. Every process started here is ended by
# the EXIT trap, and the whole test by a watchdog should it hang.

set -euo pipefail

name=${BRACKENFOLD_TEST_NAME:-window}
work=$(mktemp -d)
pids=()
program_pid=
window=

cleanup() {
    local status=$? i
    trap - EXIT
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
    done
    for i in "${pids[@]}"; do
        wait "$i" 2>/dev/null || true
    done
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# The logs in $work that a failure shows the last lines of.
logs=(program.log)

fail() {
    local log
    echo "$name: $*" >&2
    for log in "${logs[@]}"; do
        if [ -s "$work/$log" ]; then
            echo "$name: $log (last lines):" >&2
            tail -n 60 "$work/$log" >&2
        fi
    done
    exit 1
}

# Ends the test, cleanup included, after SECONDS.
watchdog() {
    local seconds=$1 test_pid=$$
    (
        sleeper=
        trap '[ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null; exit 0' TERM
        sleep "$seconds" &
        sleeper=$!
        wait "$sleeper"
        echo "$name: gave up after $seconds s" >&2
        kill -TERM "$test_pid" 2>/dev/null
    ) &
    pids+=($!)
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

# Starts Xvfb with one screen of SIZE (default 1024x768) and openbox on it.
start_display() {
    local size=${1:-1024x768}
    # -displayfd picks a free display number and writes it once the server takes clients.
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    wait_for 20 grep -q '^[0-9]' "$work/display" ||
        fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$work/display")"
    unset WAYLAND_DISPLAY SESSION_MANAGER
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"

    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    wait_for 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        fail "openbox did not start"
}

program_running() { kill -0 "$program_pid" 2>/dev/null; }
program_ended() { ! program_running; }
window_exists() { xwininfo -id "$window" >/dev/null 2>&1; }
window_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }

# Starts the program (with any command before it, e.g. valgrind) and waits until its
# window is shown and has the keyboard focus.
start_program() {
    local seconds=${START_SECONDS:-20}
    QT_QPA_PLATFORM=xcb "$@" >"$work/program.log" 2>&1 &
    program_pid=$!
    pids+=("$program_pid")
    window=$(timeout "$seconds" xdotool search --sync --onlyvisible --name '^Brackenfold$' \
        2>/dev/null | sed -n 1p) || true
    [ -n "$window" ] || fail "no window appeared within $seconds s"
    wait_for "$seconds" window_active || fail "the window did not get the focus"
    # Give the toolkit the moment it needs to move the focus into the window.
    sleep 0.3
}

# Waits for the program to end and checks its exit status and that its window is gone.
expect_clean_exit() {
    local how=$1 seconds=${2:-10} status=0
    wait_for "$seconds" program_ended || fail "the program still ran $seconds s after $how"
    wait "$program_pid" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status after $how"
    ! window_exists || fail "the window was still there after $how"
    echo "$name: $how: exit status 0, window gone"
}

# Client-area geometry of the window on the screen: "x y width height".
client_geometry() {
    xwininfo -id "$window" | awk '
        /Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# The frame openbox draws around the window: "left right top bottom".
frame_extents() {
    xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ','
}

# Outer geometry, the frame included: "x y width height".
outer_geometry() {
    local x y w h left right top bottom
    read -r x y w h < <(client_geometry)
    read -r left right top bottom < <(frame_extents)
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# Clicks at X Y of the window's client area.
click_at() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

press() {
    xdotool key --clearmodifiers "$@"
}
