#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the diary in build/ (or $VELMORA_BUILD_DIR) and makes the
# Debian package velmora_<version>_<architecture>.deb in build/package/ (or
# $VELMORA_PACKAGE_DIR), then prints its path. Safe to run again.
#
# Install it with:  sudo apt-get install ./build/package/velmora_*.deb
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
out=${VELMORA_PACKAGE_DIR:-$build/package}

"$root/scripts/install-deps.sh"
VELMORA_BUILD_DIR="$build" "$root/scripts/build.sh"
rm -f "$out"/velmora_*.deb
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$build/package.log" 2>&1; then
    cat "$build/package.log"
    echo "building the package failed; log in $build/package.log" >&2
    exit 1
fi
ls "$out"/velmora_*.deb
