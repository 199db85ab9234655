#!/usr/bin/env bash
# usage: installed-commands.sh PROGRAM
# Runs the installed program's commands as a user would, with no display: those that open no
# campaign without Qt SQL, and those that do through the library of the ledger's commands,
# which the program finds beside itself in the install as in the build.
set -euo pipefail
program=$1
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME=$work/cache BRACKENFOLD_CAMPAIGN=$work/campaign.brackenfold
unset DISPLAY WAYLAND_DISPLAY

fail() {
    echo "installed commands: $*" >&2
    failures=$((failures + 1))
}

# The shared libraries the dynamic linker loads for the command, as LD_DEBUG names them.
loaded() {
    LD_DEBUG=libs "$program" "$@" 2>&1 >/dev/null | sed -n 's/.*calling init: //p'
}

for command in "award --players 4 --level 9 --cr 12" "creatures goblin" \
    "plan --players 4 --level 3 --creature Goblin:4" "--help" "--version"; do
    # shellcheck disable=SC2086
    ! loaded $command | grep -q Sql || fail "brackenfold $command loads Qt SQL"
done

"$program" ledger add Aria --level 3 >/dev/null || fail "ledger add failed"
shown=$("$program" ledger show) || fail "ledger show failed"
[ "$shown" = $'Name  Level    XP  Next level  Needed\nAria      3  3000        6000    3000' ] ||
    fail "ledger show prints: $shown"
planned=$("$program" plan --campaign "$BRACKENFOLD_CAMPAIGN" --group 3x1 --json) ||
    fail "plan --campaign failed"
[[ $planned == *'"characters":[{"level":3,"name":"Aria","xp":900}]'* ]] ||
    fail "plan --campaign prints: $planned"
loaded ledger show | grep -q libQt6Sql || fail "ledger show does not load Qt SQL"

[ "$failures" -eq 0 ] || exit 1
echo "installed commands: as expected"
