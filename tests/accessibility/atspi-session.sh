#!/usr/bin/env bash
# usage: atspi-session.sh PROGRAM
# Runs atspi-check.py against PROGRAM on an X display and a D-Bus session of its own; the
# session bus starts the accessibility bus and its registry when the check asks for them.
# Everything runs in a session of its own, so that whatever outlives the check is found,
# ended and reported.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(ps -o sid= -p $$ | tr -d ' ')" != $$ ]; then
    exec setsid --wait "$0" "$@"
fi

for tool in dbus-run-session xvfb-run; do
    command -v "$tool" >/dev/null || { echo "atspi: $tool is missing; tools/setup-debian installs it" >&2; exit 1; }
done

status=0
dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    /usr/bin/python3 "$here/atspi-check.py" "$1" || status=$?

# Live members of this session other than this shell and the listing itself.
leftovers() {
    local lister=$BASHPID
    ps -e -o pid=,ppid=,sid=,stat= |
        awk -v me=$$ -v lister="$lister" \
            '$3 == me && $1 != me && $1 != lister && $2 != lister && $4 !~ /^Z/ { print $1 }'
}
tries=50
while [ -n "$(leftovers)" ] && [ "$tries" -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
done
left=$(leftovers)
if [ -n "$left" ]; then
    echo "atspi: still running after the check:" >&2
    # shellcheck disable=SC2086
    ps -o pid=,args= -p "${left//$'\n'/,}" >&2 || true
    # shellcheck disable=SC2086
    kill $left 2>/dev/null || true
    exit 1
fi
exit "$status"
