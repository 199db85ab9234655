#!/usr/bin/env bash
# usage: window-test.sh PROGRAM CASE [LOGOFF_MANAGER]
# Runs PROGRAM on its own Xvfb display under openbox and checks one CASE of how its
# window behaves as a user and the desktop handle it: each way of closing it, what must
# not close it, and how the window manager sees its size and place.
program=$1 case=$2 logoff_manager=${3:-}
BRACKENFOLD_TEST_NAME="window.$case"
source "$(dirname "$0")/lib.sh"

watchdog 90
case $case in
frame.primary-screen) display_size=2048x768 ;;
frame.small-screen) display_size=320x240 ;;
frame.fits-at-1.5x) display_size=1366x768 ;;
*) display_size=1024x768 ;;
esac
start_display "$display_size"

# Client-area positions, from the stored layout: the Close button (Panel2 8,8 + 8,272,
# 65x25), the banner on the About page (Panel2 + Panel1 8,200, 209x65) and the
# information panel's Close button (Panel5 240,8 + 64,272, 75x25).
close_button=(48 292)
banner=(120 240)
panel_close_button=(341 292)

# A desktop starts programs with the usual signal dispositions; a shell's background
# job would otherwise ignore SIGINT.
launch=(env --default-signal=HUP,INT,TERM "$program")

# The rightmost button of the title bar openbox draws, found among the frame's windows
# so that the theme's spacing does not matter: "x y" of its centre on the screen.
title_close_button() {
    local frame top
    frame=$(xwininfo -children -id "$window" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    frame=$(xwininfo -children -id "$frame" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    read -r _ top _ _ < <(outer_geometry)
    read -r _ _ title _ < <(frame_extents)
    xwininfo -tree -id "$frame" | awk -v top="$top" -v title="$title" '
        match($0, /[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+$/) {
            split($(NF - 1), size, /[x+]/)
            split($NF, at, "+")
            w = size[1]; h = size[2]; x = at[2]; y = at[3]
            if (w == h && w >= 8 && w < title && y > top && y + h < top + title && x > best) {
                best = x; cx = x + int(w / 2); cy = y + int(h / 2)
            }
        }
        END { if (best) print cx, cy }'
}

window_viewable() { xwininfo -id "$window" | grep -q 'Map State: IsViewable'; }

# Checks over about a second that the program keeps running with its window shown.
expect_still_open() {
    local after=$1
    sleep 1
    program_running || fail "the program ended after $after"
    window_viewable || fail "the window was no longer shown after $after"
}

case $case in
close.close-button-click)
    start_program "${launch[@]}"
    click_at "${close_button[@]}"
    expect_clean_exit "a click on the Close button"
    ;;
close.enter)
    start_program "${launch[@]}"
    press Return
    expect_clean_exit "Enter right after the start"
    ;;
close.keypad-enter)
    start_program "${launch[@]}"
    press KP_Enter
    expect_clean_exit "keypad Enter right after the start"
    ;;
close.space)
    start_program "${launch[@]}"
    press space
    expect_clean_exit "Space right after the start"
    ;;
close.alt-c)
    start_program "${launch[@]}"
    press alt+c
    expect_clean_exit "Alt+C"
    ;;
close.c)
    start_program "${launch[@]}"
    press c
    expect_clean_exit "C alone"
    ;;
close.alt-f4)
    start_program "${launch[@]}"
    press alt+F4
    expect_clean_exit "Alt+F4"
    ;;
close.window-manager)
    # _NET_CLOSE_WINDOW asks openbox to close the window, as a task bar's Close does.
    start_program "${launch[@]}"
    wmctrl -i -c "$window"
    expect_clean_exit "the window manager's close request"
    ;;
close.title-bar-button)
    start_program "${launch[@]}"
    read -r x y < <(title_close_button)
    [ -n "${x:-}" ] || fail "found no button in the title bar"
    xdotool mousemove "$x" "$y" click 1
    expect_clean_exit "a click on the title bar's close button at $x,$y"
    ;;
close.sigterm | close.sighup | close.sigint)
    signal=${case#close.sig}
    start_program "${launch[@]}"
    kill -s "${signal^^}" "$program_pid"
    expect_clean_exit "SIG${signal^^}"
    ;;
open.escape)
    start_program "${launch[@]}"
    press Escape
    expect_still_open "Escape"
    press alt+F4
    expect_clean_exit "Alt+F4 after Escape"
    ;;
open.sighup-under-nohup)
    # A hang-up that was ignored when the program started stays ignored.
    start_program env --ignore-signal=HUP "$program"
    kill -s HUP "$program_pid"
    expect_still_open "SIGHUP under nohup"
    kill -s TERM "$program_pid"
    expect_clean_exit "SIGTERM after the ignored SIGHUP"
    ;;
frame.fixed-size)
    start_program "${launch[@]}"
    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    minimum=$(sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<<"$hints")
    maximum=$(sed -n 's/.*program specified maximum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<<"$hints")
    [ "$minimum" = 240x322 ] && [ "$maximum" = 240x322 ] ||
        fail "size hints are minimum ${minimum:-none}, maximum ${maximum:-none}, not both 240x322"
    # A resize asked of the window manager is held to the hints.
    wmctrl -i -r "$window" -e 0,-1,-1,400,500
    sleep 0.5
    read -r _ _ w h < <(client_geometry)
    [ "${w}x$h" = 240x322 ] || fail "a resize request made the window ${w}x$h"
    echo "$name: minimum and maximum size 240x322, a resize request left it 240x322"
    ;;
frame.no-maximise)
    start_program "${launch[@]}"
    actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
    ! grep -q MAXIMIZE <<<"$actions" || fail "openbox offers to maximise: $actions"
    # _MOTIF_WM_HINTS = flags, functions, decorations, ...: MWM_FUNC_MAXIMIZE is 0x10 of
    # the functions and MWM_DECOR_MAXIMIZE 0x40 of the decorations.
    read -r flags functions decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS |
        sed -n 's/.* = //p' | tr -d ',')
    if ((flags & 1)) && ((functions & 0x10 || functions & 1)); then
        fail "the window's Motif hints allow maximising: functions $functions"
    fi
    if ((flags & 2)) && ((decorations & 0x40 || decorations & 1)); then
        fail "the window's Motif hints ask for a maximise button: decorations $decorations"
    fi
    read -r before < <(outer_geometry)
    # Each way a user or a task bar might try: the state request, a double click on the
    # title and a click where a maximise button would be, left of the close button.
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
    sleep 0.5
    read -r x y _ _ < <(outer_geometry)
    xdotool mousemove $((x + 60)) $((y + 8)) click --repeat 2 --delay 80 1
    sleep 0.5
    read -r x y < <(title_close_button)
    xdotool mousemove $((x - 16)) "$y" click 1
    sleep 0.5
    read -r after < <(outer_geometry)
    state=$(xprop -id "$window" _NET_WM_STATE)
    ! grep -q MAXIMIZED <<<"$state" || fail "the window was maximised: $state"
    [ "$after" = "$before" ] || fail "the frame went from $before to $after"
    program_running || fail "the program ended"
    echo "$name: no maximise offered; requests left the frame at $after"
    ;;
frame.centred)
    start_program "${launch[@]}"
    read -r x y w h < <(outer_geometry)
    read -r left right top bottom < <(frame_extents)
    read -r screen_w screen_h < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
    # Doubled, to stay in whole pixels.
    dx=$((2 * x + w - screen_w)) dy=$((2 * y + h - screen_h))
    # The program places the window before the manager has drawn a frame around it, so
    # the frame may shift the centre by at most half of its own thickness.
    tolerance_x=$((left + right + 4)) tolerance_y=$((top + bottom + 4))
    echo "$name: frame ${w}x$h at $x,$y on ${screen_w}x$screen_h, extents $left,$right,$top,$bottom;" \
        "centre off by $(awk -v x="$dx" -v y="$dy" 'BEGIN { printf "%+.1f,%+.1f", x / 2, y / 2 }') px"
    ((${dx#-} <= tolerance_x && ${dy#-} <= tolerance_y)) ||
        fail "the frame's centre is off the screen's centre by more than the frame allows"
    ;;
frame.information-panel)
    # The client area, whatever the frame: 440 wide with the panel open, back to the 240 it
    # started with after, its left edge, top and height kept.
    start_program "${launch[@]}"
    read -r x0 y0 w0 h0 < <(client_geometry)
    [ "$w0" -eq 240 ] || fail "the first view is $w0 wide"
    # The manager settles a resize in more than one step on a loaded machine, so each
    # reading waits for the window to reach its place rather than taking the first one.
    client_is() { read -r x y w h < <(client_geometry) && [ "$x,$y,$w,$h" = "$x0,$y0,$1,$h0" ]; }
    click_at "${banner[@]}"
    wait_for 5 client_is 440 ||
        fail "opening the panel left the client area at $(client_geometry), not $x0 $y0 440 $h0"
    click_at "${panel_close_button[@]}"
    wait_for 5 client_is 240 ||
        fail "closing the panel left the client area at $(client_geometry), not $x0 $y0 240 $h0"
    echo "$name: client area 440 wide with the panel open and 240 after, at $x0,$y0" \
        "with the frame's extents $(frame_extents)"
    press alt+F4
    expect_clean_exit "Alt+F4 after the panel"
    ;;
frame.primary-screen | frame.small-screen | frame.fits-at-1.5x)
    # Two monitors side by side, the primary one on the right: the window opens centred on
    # it, not on the monitor at the origin. A screen smaller than the window: its top-left
    # corner stays on the screen, with the title bar, and it is centred across, where it
    # fits. A common laptop screen at its usual scale: the window fits, with the panel open
    # too.
    expected=(0 0 "${display_size%x*}" "${display_size#*x}")
    if [ "$case" = frame.primary-screen ]; then
        "$(dirname "$0")/hold-monitors.py" right:1024x768+1024+0 left:1024x768+0+0 \
            >"$work/monitors" 2>&1 &
        pids+=($!)
        wait_for 10 grep -q ready "$work/monitors" ||
            fail "could not set the monitors: $(cat "$work/monitors")"
        xrandr --listmonitors | grep -q '^ *[0-9]*: \*right 1024/[0-9]*x768/[0-9]*+1024+0' ||
            fail "the primary monitor is not on the right: $(xrandr --listmonitors)"
        expected=(1024 0 1024 768)
    fi
    scale=1
    [ "$case" = frame.fits-at-1.5x ] && scale=1.5
    QT_SCALE_FACTOR=$scale start_program "${launch[@]}"
    read -r x y w h < <(outer_geometry)
    read -r left right top bottom < <(frame_extents)
    read -r ax ay aw ah <<<"${expected[*]}"
    echo "$name: frame ${w}x$h at $x,$y, extents $left,$right,$top,$bottom, on ${aw}x$ah at $ax,$ay"
    ((x >= ax && y >= ay)) || fail "the frame's top-left corner $x,$y is off the screen"
    if ((w <= aw)); then
        # Placed before the manager drew a frame, the window may be off centre by at most
        # the frame's thickness.
        dx=$((2 * (x - ax) + w - aw))
        ((${dx#-} <= left + right + 4)) || fail "the frame is not centred across the screen"
    else
        ((x == ax)) || fail "the frame is wider than the screen but not at its left edge"
    fi
    if ((h <= ah)); then
        dy=$((2 * (y - ay) + h - ah))
        ((${dy#-} <= top + bottom + 4)) || fail "the frame is not centred down the screen"
    else
        ((y == ay)) || fail "the frame is taller than the screen but not at its top"
    fi
    if [ "$case" = frame.fits-at-1.5x ]; then
        ((x + w <= ax + aw && y + h <= ay + ah)) || fail "the window does not fit on the screen"
        # 440 and 240 by 322 at 1.5x; a window position between two whole logical pixels
        # may be rounded on the way, but the size is the client's own.
        client_size_is() { [ "$(client_geometry | cut -d' ' -f3-)" = "$1 483" ]; }
        click_at 180 360
        wait_for 5 client_size_is 660 ||
            fail "the panel did not open to 660x483 pixels: $(client_geometry)"
        read -r x y w h < <(outer_geometry)
        ((x + w <= ax + aw && y + h <= ay + ah)) ||
            fail "with the panel open, the frame ${w}x$h at $x,$y does not fit on the screen"
        echo "$name: with the panel open, frame ${w}x$h at $x,$y"
        click_at 512 438
        wait_for 5 client_size_is 360 ||
            fail "closing the panel left the window at $(client_geometry), not 360x483 pixels"
    fi
    press alt+F4
    expect_clean_exit "Alt+F4"
    ;;
session.logoff)
    [ -x "$logoff_manager" ] || fail "no session manager to test with: ${logoff_manager:-none given}"
    "$logoff_manager" "$work/session-manager" >"$work/manager.log" 2>&1 &
    manager_pid=$!
    pids+=("$manager_pid")
    wait_for 10 test -s "$work/session-manager" || fail "the session manager did not start"
    SESSION_MANAGER=$(cat "$work/session-manager") start_program "${launch[@]}"
    wait_for 20 grep -q 'answered the first save' "$work/manager.log" ||
        fail "the program did not register with the session manager: $(cat "$work/manager.log")"
    kill -s USR1 "$manager_pid"
    status=0
    wait "$manager_pid" || status=$?
    cat "$work/manager.log"
    [ "$status" -eq 0 ] || fail "the log-off did not go through"
    expect_clean_exit "the session manager's log-off"
    ;;
*)
    fail "no such case: $case"
    ;;
esac
