#!/usr/bin/env bash
# usage: run-gives-up.sh RUN
# tools/run, with no display and a program whose window never appears, gives up after its
# time with a message, a failure status and no picture, and leaves the program not running.
set -uo pipefail
run=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

printf '#!/bin/sh\nexec sleep 300\n' >"$folder/no-window"
chmod +x "$folder/no-window"

started=$SECONDS
env -u DISPLAY -u WAYLAND_DISPLAY BRACKENFOLD_PROGRAM="$folder/no-window" \
    BRACKENFOLD_RUN_TIMEOUT=2 BRACKENFOLD_SCREENSHOT="$folder/shot.png" \
    timeout 60 "$run" >"$folder/out" 2>"$folder/err"
status=$?
took=$((SECONDS - started))

failures=0
check() {
    "$@" && return
    echo "run-gives-up: failed: $*" >&2
    failures=$((failures + 1))
}
check [ "$status" -ne 0 ]
check [ "$status" -ne 124 ]
check grep -qx "run: no window appeared within 2 s; giving up" "$folder/err"
check [ ! -e "$folder/shot.png" ]
check [ "$took" -lt 30 ]
check [ -z "$(pgrep -f "$folder/no-window" || true)" ]
[ "$failures" -eq 0 ] || { cat "$folder/err" >&2; exit 1; }
echo "run-gives-up: gave up as expected after $took s"
