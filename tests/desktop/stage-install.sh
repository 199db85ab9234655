#!/usr/bin/env bash
# usage: stage-install.sh BUILD_DIR STAGE [CONFIG]
# Installs the build (its CONFIG, in a multi-configuration build) under /usr in a fresh
# staging root STAGE, as a package build does.
set -euo pipefail
build=$1 stage=$2 config=${3:-}
rm -rf "$stage"
DESTDIR=$stage "${CMAKE:-cmake}" --install "$build" --prefix /usr ${config:+--config "$config"} \
    >/dev/null
