#!/usr/bin/env bash
# usage: lock-check.sh PROGRAM REPAINT_PROBE
# The ledger window, on a private Xvfb display under openbox, while another program holds its
# campaign: sqlite3 holds an exclusive lock while Ctrl+Z asks the window to undo. Meanwhile the
# window must paint what a resize uncovers within 100 ms (the median of three resizes) and open
# its Edit menu; once the lock is let go, the undo must be in the file.
program=$1 probe=$2
BRACKENFOLD_TEST_NAME=ledgerwindow.lock
source "$(dirname "$0")/../window/lib.sh"
logs=(program.log sqlite.log)

watchdog 90
start_display 1280x800
for tool in sqlite3 xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing; tools/setup-debian installs it"
done

campaign=$work/table.brackenfold
"$program" ledger --campaign "$campaign" add Aria --level 3 >/dev/null
"$program" ledger --campaign "$campaign" grant 100 --to Aria --note found-the-map >/dev/null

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

# Another program's transaction, held until its input says COMMIT.
mkfifo "$work/sql"
sqlite3 "$campaign" <"$work/sql" >"$work/sqlite.log" 2>&1 &
pids+=($!)
exec 7>"$work/sql"
echo ".timeout 5000" >&7
echo "BEGIN EXCLUSIVE;" >&7
echo "SELECT 'locked';" >&7
wait_for 10 grep -q '^locked$' "$work/sqlite.log" || fail "sqlite3 did not take the lock"

press ctrl+z
# The undo now waits on the campaign's thread for the lock.
sleep 0.7
"$probe" "$window" 3 >"$work/probe.log" 2>&1 || fail "no repaint while the undo waited: $(cat "$work/probe.log")"
median=$(sed -n 's/^median \([0-9.]*\) ms/\1/p' "$work/probe.log")
echo "ledgerwindow.lock: repaints while waiting: $(tr '\n' ';' <"$work/probe.log")"
awk -v m="$median" 'BEGIN { exit !(m <= 100) }' || fail "the median repaint took $median ms"

visible_windows() { xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | wc -l; }
before=$(visible_windows)
press alt+e
menu_open() { [ "$(visible_windows)" -gt "$before" ]; }
wait_for 2 menu_open || fail "the Edit menu did not open while the undo waited"
press Escape
# Asked while the lock is held, the command line would wait for it too.
undone() {
    "$program" ledger --campaign "$campaign" log 2>/dev/null | grep -q '  undo  '
}
echo "COMMIT;" >&7
exec 7>&-
wait_for 10 undone || fail "the undo was not made once the lock was let go"
echo "ledgerwindow.lock: the window painted and opened a menu while waiting, and undid once free"
