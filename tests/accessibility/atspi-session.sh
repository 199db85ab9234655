#!/usr/bin/env bash
# usage: atspi-session.sh CHECK PROGRAM
# Runs the check script CHECK (atspi-check.py, orca-check.py) against PROGRAM on an X display
# and a D-Bus session of its own; the session bus starts the accessibility bus and its registry
# when the check asks for them.
#
# Where the system allows it, everything runs in process and network namespaces of its own: it
# ends with the check, whatever was left running; a screen reader started in it sees no other
# one (Orca refuses to start beside another of the same user); and the display's and the
# buses' sockets are its own. Everything runs in a session of its own too, so that whatever
# outlives the check is found, ended and reported.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${ATSPI_SESSION_ISOLATED:-}" ]; then
    export ATSPI_SESSION_ISOLATED=1
    for isolate in "unshare --pid --net --fork --mount-proc --kill-child" \
                   "unshare --user --map-root-user --pid --net --fork --mount-proc --kill-child"; do
        # shellcheck disable=SC2086
        if $isolate true 2>/dev/null; then
            exec $isolate "$0" "$@"
        fi
    done
fi
if [ "$(ps -o sid= -p $$ | tr -d ' ')" != $$ ]; then
    exec setsid --wait "$0" "$@"
fi

for tool in dbus-run-session xvfb-run; do
    command -v "$tool" >/dev/null || { echo "atspi: $tool is missing; tools/setup-debian installs it" >&2; exit 1; }
done

# The accessibility bus that the session bus starts keeps its socket in the runtime folder;
# a folder of the session's own keeps it apart from any other session of the same user.
runtime=$(mktemp -d -t atspi-session-XXXXXX)
status=0
XDG_RUNTIME_DIR=$runtime dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    /usr/bin/python3 "$here/$1" "$2" </dev/null || status=$?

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
    rm -rf "$runtime"
    exit 1
fi
rm -rf "$runtime"
exit "$status"
