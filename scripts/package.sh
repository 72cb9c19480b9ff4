#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing to build the diary and its package, builds it in build/ (preset dev)
# and makes the Debian package velmora_<version>_<architecture>.deb in build/package/, then
# prints its path. Safe to run again.
#
# Install it with:  sudo apt-get install ./build/package/velmora_*.deb
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build  # preset dev's folder
out=$build/package

"$root/scripts/install-deps.sh" package
"$root/scripts/build.sh"
rm -f "$out"/velmora_*.deb
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$build/package.log" 2>&1; then
    cat "$build/package.log"
    echo "building the package failed; log in $build/package.log" >&2
    exit 1
fi
ls "$out"/velmora_*.deb
