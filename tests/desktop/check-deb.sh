#!/usr/bin/env bash
# usage: check-deb.sh BUILD_DIR OUT_DIR VERSION EXPECTED_FILES [CONFIG]
# Builds the Debian package with CPack (from CONFIG, in a multi-configuration build) into
# OUT_DIR and checks its control fields and that it holds exactly the files of EXPECTED_FILES.
set -euo pipefail
build=$1 out=$2 version=$3 expected=$4 config=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
failures=0

fail() {
    echo "deb: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$out"
mkdir -p "$out"
if ! "${CPACK:-cpack}" --config "$build/CPackConfig.cmake" -B "$out" ${config:+-C "$config"} \
    >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log" >&2
    echo "deb: cpack failed" >&2
    exit 1
fi
deb=$out/brackenfold_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || {
    echo "deb: cpack made no $(basename "$deb"): $(ls "$out")" >&2
    exit 1
}

field() { dpkg-deb --field "$deb" "$1"; }
expect() {
    [ "$(field "$1")" = "$2" ] || fail "$1 is '$(field "$1")', expected '$2'"
}
expect Package brackenfold
expect Version "$version"
expect Section games
expect Maintainer "Ossirand <ossirand@wendlecroft.example>"
expect Recommends qt6-wayland

# The font is named by hand; the libraries come from dpkg-shlibdeps, which versions them.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//')
names=$(sed 's/ .*//' <<<"$depends")
for package in fonts-comic-neue libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $(field Depends)"
done
grep -qF 'libqt6widgets6 (>= 6' <<<"$depends" ||
    fail "Depends names libqt6widgets6 without the version dpkg-shlibdeps gives it"

dpkg-deb --extract "$deb" "$out/root"
"$here/compare-file-list.sh" "$expected" "$out/root" || failures=$((failures + 1))

[ "$failures" -eq 0 ] || exit 1
echo "deb: $(basename "$deb"): Depends: $(field Depends)"
