#!/usr/bin/env bash
# usage: compare-file-list.sh EXPECTED ROOT
# Fails unless the files under ROOT, with their modes, are exactly those listed in EXPECTED.
set -euo pipefail
expected=$1 root=$2
actual=$(cd "$root" && find . -not -type d -printf '%m %P\n' | LC_ALL=C sort -k 2)
if ! diff -u --label expected --label installed <(grep -v '^#' "$expected") - <<<"$actual"; then
    echo "files: what $root holds differs from $expected (lines: mode, path)" >&2
    exit 1
fi
echo "files: $(wc -l <<<"$actual") files as expected under $root"
