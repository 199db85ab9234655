#!/usr/bin/env bash
# usage: validate-entry.sh PREFIX APP_ID
# Validates the installed menu entry and AppStream metadata under PREFIX (a staged /usr) and
# checks that they, the icons and the executable name one another as a desktop looks them up.
set -euo pipefail
prefix=$1 app_id=$2
desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
failures=0

fail() {
    echo "validate: $*" >&2
    failures=$((failures + 1))
}

# desktop-file-validate exits 0 on warnings and hints, which are faults here too.
report=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$report" ] ||
    fail "desktop-file-validate: ${report:-failed}"

# --no-net: offline; the screenshot's URL is checked for form only.
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $report"

# A key of the main group; the actions' groups have keys of the same names.
key() { sed -n "/^\[Desktop Entry\]/,/^\[/ s/^$1=//p" "$desktop"; }
element() { sed -n "s|.*<$1>\(.*\)</${1%% *}>.*|\1|p" "$metainfo"; }

[ "$(key Icon)" = "$app_id" ] || fail "the entry's Icon is '$(key Icon)', not $app_id"
ledger=$(sed -n '/^\[Desktop Action ledger\]/,/^\[/ s/^Exec=//p' "$desktop")
[ "$ledger" = "$(key Exec) --ledger" ] || fail "the Party Ledger action runs '$ledger'"
for command in "$(key Exec)" "$(key TryExec)" "$ledger"; do
    [ -x "$prefix/bin/${command%% *}" ] || fail "'$command' names no program in $prefix/bin"
done
[ "$(element id)" = "$app_id" ] || fail "the metadata's id is '$(element id)', not $app_id"
[ "$(element 'launchable type="desktop-id"')" = "$app_id.desktop" ] ||
    fail "the metadata launches '$(element 'launchable type="desktop-id"')', not $app_id.desktop"
[ "$(element binary)" = "$(key Exec)" ] ||
    fail "the metadata provides '$(element binary)', the entry runs '$(key Exec)'"

# A theme looks an icon up by its folder's size, so each picture must be that size.
icons=$prefix/share/icons/hicolor
found=0
for png in "$icons"/*/apps/"$app_id".png; do
    [ -e "$png" ] || continue
    found=$((found + 1))
    folder=$(basename "$(dirname "$(dirname "$png")")")
    size=$(identify -format '%wx%h' "$png")
    [ "$size" = "$folder" ] || fail "${png#"$prefix"/} is $size"
done
[ "$found" -gt 0 ] || fail "no PNG icon named $app_id under $icons"
[ -f "$icons/scalable/apps/$app_id.svg" ] || fail "no scalable icon named $app_id"

[ "$failures" -eq 0 ] || exit 1
echo "validate: $app_id: menu entry, metadata and $found icons agree"
