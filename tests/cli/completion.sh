#!/usr/bin/env bash
# usage: completion.sh PROGRAM COMPLETION
# Loads the bash completion and checks what it offers, and that it offers the award command
# every option the program's help lists for it.
set -euo pipefail
program=$1 completion=$2
failures=0

# shellcheck source=/dev/null
source "$completion"

offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _brackenfold
    echo "${COMPREPLY[*]}"
}

expect() {
    local expected=$1 got
    shift
    got=$(offered "$@")
    if [ "$got" != "$expected" ]; then
        echo "completion: '$*' offers '$got', expected '$expected'" >&2
        failures=$((failures + 1))
    fi
}

expect "award ledger --help --version" brackenfold ""
expect "award" brackenfold aw
expect "award" brackenfold -style fusion a
expect "--players" brackenfold award --pl
expect "--level --levels" brackenfold award --players 4 --lev
expect "1 10" brackenfold award --players 1
expect "1 10 11 12 13 14 15 16 17 18 19 1/2 1/3 1/4 1/6 1/8 1/10" brackenfold award --cr 1
expect "2 20 21 22 23 24 25" brackenfold award --cr 3 --creatures 2
expect "" brackenfold award --group 1
expect "" brackenfold award --levels 8

expect "leave level-up" brackenfold ledger le
expect "leave level-up" brackenfold ledger --campaign /tmp/c.brackenfold le
expect "--split --story" brackenfold ledger grant 100 --s
expect "d20 pathfinder" brackenfold ledger settings --rules ""
expect "slow" brackenfold ledger settings --track s
expect "csv" brackenfold ledger export --format c
expect "" brackenfold ledger grant --note ""

# Each ledger command's options, as its own help lists them, all offered after it.
for command in show add rename leave return award grant level-up log undo redo export settings; do
    listed=$("$program" ledger "$command" --help | grep -o -- '^  --[a-z-]*' | tr -d ' ' | sort -u)
    offered_options=$(offered brackenfold ledger "$command" -- | tr ' ' '\n' | sort -u)
    if [ "$listed" != "$offered_options" ]; then
        echo "completion: ledger $command --help lists $(echo $listed), completion offers" \
            "$(echo $offered_options)" >&2
        failures=$((failures + 1))
    fi
done

# The help's options of the award command, --version aside, all offered after it.
listed=$("$program" --help | grep -o -- '--[a-z]*' | grep -v -x -e --version | sort -u)
offered_options=$(offered brackenfold award -- | tr ' ' '\n' | sort -u)
if [ "$listed" != "$offered_options" ]; then
    echo "completion: the help lists $(echo $listed), completion offers $(echo $offered_options)" >&2
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "completion: as expected"
