#!/usr/bin/env bash
# usage: examples.sh PROGRAM FILE...
# Runs each example of the command line shown in the FILEs, a "$ brackenfold ..." line in a
# manual page's .EX block or in a Markdown file's indented code block, and checks that the
# lines shown after it are what PROGRAM prints. The ledger's examples of each FILE run in
# order on a campaign of their own in a temporary folder, as one session.
set -euo pipefail
program=$1
shift
failures=0 examples=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"

# One record per line: "run COMMAND", "out LINE" for each line shown after it, "end".
examples_in() {
    case $1 in
    *.md)
        awk '
            /^    \$ brackenfold / { if (run) print "end"; print "run " substr($0, 7); run = 1; next }
            run && /^    ./ { print "out " substr($0, 5); next }
            run { print "end"; run = 0 }
            END { if (run) print "end" }' "$1"
        ;;
    *)
        awk '
            /^\.EX/ { block = 1; next }
            /^\.EE/ { if (run) print "end"; block = run = 0; next }
            block {
                line = $0
                gsub(/\\-/, "-", line)
                gsub(/\\\(mu/, "×", line)
                if (line ~ /^\$ brackenfold /) {
                    if (run) print "end"
                    print "run " substr(line, 3); run = 1
                } else if (run) {
                    print "out " line
                }
            }' "$1"
        ;;
    esac
}

for file; do
    command= expected=
    export BRACKENFOLD_CAMPAIGN="$work/$(basename "$file").brackenfold"
    while IFS= read -r record; do
        case $record in
        "run "*)
            command=${record#run }
            expected=
            ;;
        "out "*) expected+="${record#out }"$'\n' ;;
        end)
            examples=$((examples + 1))
            read -ra words <<<"$command"
            status=0
            actual=$("$program" "${words[@]:1}" 2>&1) || status=$?
            if [ "$status" -ne 0 ]; then
                echo "examples: $file: '$command' ended with status $status: $actual" >&2
                failures=$((failures + 1))
            elif [ -n "$expected" ] && [ "$actual"$'\n' != "$expected" ]; then
                echo "examples: $file: '$command' prints" >&2
                echo "$actual" >&2
                echo "examples: where the example shows" >&2
                printf '%s' "$expected" >&2
                failures=$((failures + 1))
            fi
            ;;
        esac
    done < <(examples_in "$file")
done

[ "$examples" -gt 0 ] || {
    echo "examples: none found in $*" >&2
    exit 1
}
[ "$failures" -eq 0 ] || exit 1
echo "examples: all $examples as shown"
