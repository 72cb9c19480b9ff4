#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures (preset "dev" of CMakePresets.json) and builds the diary in build/ (or
# $VELMORA_BUILD_DIR). Extra arguments go to the configure step. Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELMORA_BUILD_DIR:-$root/build}
(cd "$root" && cmake --preset dev -B "$build" "$@" >/dev/null)
cmake --build "$build" --parallel "$(nproc)"
