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

expect "award creatures plan ledger --ledger --help --version" brackenfold ""
expect "award" brackenfold aw
expect "award" brackenfold -style fusion a
expect "--players" brackenfold award --pl
expect "--level --levels" brackenfold award --players 4 --lev
expect "1 10" brackenfold award --players 1
expect "1 10 11 12 13 14 15 16 17 18 19 1/2 1/3 1/4 1/6 1/8 1/10" brackenfold award --cr 1
expect "2 20 21 22 23 24 25" brackenfold award --cr 3 --creatures 2
expect "" brackenfold award --levels 8
expect "1 10 11 12 13 14 15 16 17 18 19 1/2 1/3 1/4 1/6 1/8 1/10" brackenfold award --cr = 1
expect "1 10 11 12 13 14 15 16 17 18 19 1/2 1/3 1/4 1/6 1/8 1/10" brackenfold award -cr 1
expect "1 2 3 4 5 6 7 8 9 10" brackenfold award --players =
expect "1 2 3 4 5 6 7 8 9 10" brackenfold award --players = ""
expect "--cr=1 --cr=10 --cr=11 --cr=12 --cr=13 --cr=14 --cr=15 --cr=16 --cr=17 --cr=18 --cr=19 --cr=1/2 --cr=1/3 --cr=1/4 --cr=1/6 --cr=1/8 --cr=1/10" \
    brackenfold award --cr=1
expect "" brackenfold award --cr=-
expect "" brackenfold award --levels -
expect "1/2x 1/3x 1/4x 1/6x 1/8x 1/10x" brackenfold award --group 1/
expect "12x1 12x10 12x11 12x12 12x13 12x14 12x15 12x16 12x17 12x18 12x19" \
    brackenfold award --group 12x1
expect "1x 2x 3x 4x 5x 6x 7x 8x 9x 10x 11x 12x 13x 14x 15x 16x 17x 18x 19x 20x 1/2x 1/3x 1/4x 1/6x 1/8x 1/10x" \
    brackenfold award --group ""
expect "--levels" brackenfold award --level 9 --lev
expect "d20 pathfinder" brackenfold award --rules ""
expect "pathfinder" brackenfold award --rules p
expect "--rules=d20" brackenfold award --rules=d
# Pathfinder's Challenge Ratings go up to 25 and down to 1/8, however --rules was written.
expect "2 20 21 22 23 24 25" brackenfold award --rules pathfinder --cr 2
expect "1 10 11 12 13 14 15 16 17 18 19 1/2 1/3 1/4 1/6 1/8" \
    brackenfold award --rules pathfinder --cr 1
expect "1 10 11 12 13 14 15 16 17 18 19 1/2 1/3 1/4 1/6 1/8" \
    brackenfold award --rules = pathfinder --players 4 --cr 1
expect "1 10 11 12 13 14 15 16 17 18 19 1/2 1/3 1/4 1/6 1/8" \
    brackenfold award --rules=pathfinder --cr 1
expect "1/2x 1/3x 1/4x 1/6x 1/8x" brackenfold award -rules pathfinder --group 1/
expect "2 20" brackenfold award --rules d20 --cr 2
expect "--cr --creatures" brackenfold award -players 4 --level 9 --c
expect "--creatures" brackenfold award --players=4 --level 9 --cr 12 --c
expect "--group" brackenfold award --players 4 --level 9 --group 1x2 --gr

expect "creatures" brackenfold cr
expect "--rules --cr --json --license --help" brackenfold creatures --
expect "--cr" brackenfold creatures red dragon --c
expect "--cr --json --license --help" brackenfold creatures --rules d20 --
expect "d20 pathfinder" brackenfold creatures goblin --rules ""
expect "1/2 1/3 1/4 1/6 1/8" brackenfold creatures --rules pathfinder --cr 1/

expect "plan" brackenfold pl
expect "--creature" brackenfold plan --players 4 --level 3 --creature Goblin:4 --cr
expect "--levels" brackenfold plan --level 3 --lev
expect "" brackenfold plan --creature ""
expect "easy epic" brackenfold plan --rules pathfinder --difficulty e
expect "easy" brackenfold plan --rules d20 --difficulty e
expect "very-difficult" brackenfold plan --difficulty v
expect "hard" brackenfold ledger plan --difficulty h
expect "show" brackenfold ledger plan sh
expect "--plan" brackenfold ledger award --pl
expect "" brackenfold ledger award --plan ""
expect "fast" brackenfold plan --rules pathfinder --track f

expect "leave level-up" brackenfold ledger le
expect "leave level-up" brackenfold ledger --campaign /tmp/c.brackenfold le
expect "--json" brackenfold ledger --j
expect "--split --story" brackenfold ledger grant 100 --s
expect "d20 pathfinder" brackenfold ledger settings --rules ""
expect "slow" brackenfold ledger settings --track s
expect "csv" brackenfold ledger export --format c
expect "" brackenfold ledger grant --note ""

# Each ledger command's options, as its own help lists them, all offered after it.
for command in show add rename leave return award plan grant level-up log undo redo export settings; do
    listed=$("$program" ledger "$command" --help | grep -o -- '^  --[a-z-]*' | tr -d ' ' | sort -u)
    offered_options=$(offered brackenfold ledger "$command" -- | tr ' ' '\n' | sort -u)
    if [ "$listed" != "$offered_options" ]; then
        echo "completion: ledger $command --help lists $(echo $listed), completion offers" \
            "$(echo $offered_options)" >&2
        failures=$((failures + 1))
    fi
done

# The creatures and plan commands' options, as their own help lists them, all offered after
# them.
for command in creatures plan; do
    listed=$("$program" "$command" --help | grep -o -- '^  --[a-z-]*' | tr -d ' ' | sort -u)
    offered_options=$(offered brackenfold "$command" -- | tr ' ' '\n' | sort -u)
    if [ "$listed" != "$offered_options" ]; then
        echo "completion: $command --help lists $(echo $listed), completion offers" \
            "$(echo $offered_options)" >&2
        failures=$((failures + 1))
    fi
done

# The help's options of the award command, --version aside, all offered after it: the usage
# lines before them name the other commands' options too, and --campaign and --ledger are the
# ledger's.
listed=$("$program" --help | sed -n '/^Options:/,$p' | grep -o -- '--[a-z]*' |
    grep -v -x -e --version -e --campaign -e --ledger | sort -u)
offered_options=$(offered brackenfold award -- | tr ' ' '\n' | sort -u)
if [ "$listed" != "$offered_options" ]; then
    echo "completion: the help lists $(echo $listed), completion offers $(echo $offered_options)" >&2
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "completion: as expected"
