#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures (preset "dev" of CMakePresets.json) and builds the diary in the preset's folder,
# build/. Extra arguments go to the configure step. Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
cmake --preset dev "$@" >/dev/null
cmake --build --preset dev --parallel "$(nproc)"
