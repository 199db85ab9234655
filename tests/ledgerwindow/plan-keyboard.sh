#!/usr/bin/env bash
# usage: plan-keyboard.sh PROGRAM
# The ledger window on a private Xvfb display under openbox, driven from the keyboard alone as
# a game master without a mouse would: the Plan page, a creature found by a name typed with a
# slip and chosen from the suggestions, a group by CR, the plan kept under a name, chosen in
# the list, fought, and the award recorded with Enter. The command line then reads the award
# and the plan as the window left them.
program=$1
BRACKENFOLD_TEST_NAME=ledgerwindow.plan-keyboard
source "$(dirname "$0")/../window/lib.sh"
logs=(program.log)

watchdog 90
start_display 1280x960
command -v xdotool >/dev/null || fail "xdotool is missing; tools/setup-debian installs it"

campaign=$work/table.brackenfold
"$program" ledger --campaign "$campaign" add Aria --level 3 >/dev/null
"$program" ledger --campaign "$campaign" add Bram --level 3 >/dev/null

export XDG_CONFIG_HOME=$work/config
QT_QPA_PLATFORM=xcb "$program" --ledger --campaign "$campaign" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Party ledger' 2>/dev/null |
    sed -n 1p) || true
[ -n "$window" ] || fail "no ledger window appeared"
xdotool windowactivate --sync "$window" >/dev/null
wait_for 10 window_active || fail "the ledger window did not get the focus"
sleep 0.5

step() { press "$@"; sleep 0.3; }
type_text() { xdotool type --delay 60 "$1"; sleep 0.5; }

step alt+n                  # the Plan page
step alt+r Tab ctrl+a       # the creature field, then its count
type_text 4
step shift+Tab
type_text gobiln            # a slip away from the goblin, the first suggestion
step Down Return
step alt+b                  # a bare CR 2 besides
type_text 2
step alt+u
step alt+m                  # the plan's name; Enter keeps it
type_text Ambush
step Return
sleep 1
planned() { "$program" ledger --campaign "$campaign" plan list 2>/dev/null | grep -q '^Ambush '; }
wait_for 10 planned || fail "the plan was not kept: $("$program" ledger --campaign "$campaign" plan list 2>&1)"
"$program" ledger --campaign "$campaign" plan list | grep -q '4 × Goblin (CR 1/3) + 1 × CR 2' ||
    fail "the plan holds other creatures: $("$program" ledger --campaign "$campaign" plan list)"

step Tab Tab Tab Tab Home   # note, Save Plan, New Plan, then the list of plans: the first
step alt+f                  # Fight This: the award composer, Record Award focused
sleep 1.5
step Return
recorded() { "$program" ledger --campaign "$campaign" log 2>/dev/null | grep -q '  award  Ambush'; }
wait_for 10 recorded || fail "no award was recorded: $("$program" ledger --campaign "$campaign" log 2>&1 | tail -5)"
log=$("$program" ledger --campaign "$campaign" log)
grep -q 'fought: 4 × Goblin (CR 1/3) + 1 × CR 2, EL 4' <<<"$log" ||
    fail "the log does not say what was fought: $log"
grep -q 'Aria, level 3: 500 XP' <<<"$log" || fail "Aria's share is not 500 XP: $log"
"$program" ledger --campaign "$campaign" plan list | grep -q 'fought' ||
    fail "the plan is not marked fought: $("$program" ledger --campaign "$campaign" plan list)"
echo "ledgerwindow.plan-keyboard: planned, kept, fought and recorded from the keyboard alone"
