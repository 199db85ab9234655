#!/usr/bin/env bash
# usage: stage-install.sh BUILD_DIR STAGE
# Installs the build under /usr in a fresh staging root STAGE, as a package build does.
set -euo pipefail
build=$1 stage=$2
rm -rf "$stage"
DESTDIR=$stage "${CMAKE:-cmake}" --install "$build" --prefix /usr >/dev/null
