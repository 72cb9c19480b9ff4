#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing to build and run it (not what the tests need), builds, and starts the diary in the current working directory,
# where it keeps its folder "data" and its settings file "velmora.ini".
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh" run
"$root/scripts/build.sh"
exec "$root/build/velmora"  # preset dev's folder
