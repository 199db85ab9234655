#!/usr/bin/env bash
# usage: man-page.sh PROGRAM PAGE
# Renders the manual page, as installed (compressed or not), as man and groff do, with every
# warning on, and checks that it describes each option the program's help lists.
set -euo pipefail
program=$1 page=$2
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "man page: $*" >&2
    failures=$((failures + 1))
}

zcat -f "$page" | groff -man -Tutf8 -wall >/dev/null 2>"$work/groff"
[ ! -s "$work/groff" ] || fail "groff warns: $(cat "$work/groff")"

# Not on a terminal, man prints the page without a pager; bold and underline are overstrikes.
if ! MANWIDTH=80 man --warnings=all -l "$page" >"$work/rendered" 2>"$work/man"; then
    fail "man -l failed: $(cat "$work/man")"
fi
[ ! -s "$work/man" ] || fail "man warns: $(cat "$work/man")"
sed -i 's/.\x08//g' "$work/rendered"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT EXAMPLES; do
    grep -qx "$section" "$work/rendered" || fail "no section $section"
done

for option in $("$program" --help | grep -o -- '--[a-z]*' | sort -u); do
    grep -q -- "$option" "$work/rendered" || fail "$option is not described"
done

# Each ledger command, and the options its own help lists.
for command in show add rename leave return award plan grant level-up log undo redo export settings; do
    grep -q -- "$command" "$work/rendered" || fail "ledger $command is not described"
    for option in $("$program" ledger "$command" --help | grep -o -- '^  --[a-z-]*'); do
        grep -q -- "$option" "$work/rendered" || fail "ledger $command $option is not described"
    done
done

# The creature lookup and the planner, and the options their own help lists.
for command in creatures plan; do
    grep -q -- "brackenfold $command" "$work/rendered" || fail "$command is not described"
    for option in $("$program" "$command" --help | grep -o -- '^  --[a-z-]*'); do
        grep -q -- "$option" "$work/rendered" || fail "$command $option is not described"
    done
done

[ "$failures" -eq 0 ] || exit 1
echo "man page: $(wc -l <"$work/rendered") lines, no warnings, every option described"
