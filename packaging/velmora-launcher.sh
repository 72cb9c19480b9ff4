#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the diary from a desktop menu or a terminal anywhere.
#
# The diary keeps its files in the folder it is started in, and a menu starts programs in the
# home folder. So this enters the user's diary folder first, making it when missing (private
# to its owner, as the entries are): $VELMORA_DIARY_DIR when set, otherwise ~/Velmora.
set -eu

diary_dir=${VELMORA_DIARY_DIR:-${HOME:?HOME is not set}/Velmora}

# The program is installed next to this script; follow a link to find where that is.
self=$(readlink -f -- "$0" 2>/dev/null) || self=$0
program=$(dirname -- "$self")/velmora

if [ ! -d "$diary_dir" ]; then
    # Folders above it are made as any other (mkdir -p -m would not apply the mode to them
    # either); the diary folder itself is private.
    { mkdir -p -- "$(dirname -- "$diary_dir")" && mkdir -m 700 -- "$diary_dir"; } || {
        echo "velmora-launcher: cannot make the diary folder $diary_dir" >&2
        exit 1
    }
fi
cd -- "$diary_dir"
exec "$program"
