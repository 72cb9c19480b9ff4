#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages of packages.txt that are missing, for one purpose:
#
#   install-deps.sh run        what builds and starts the diary (its [run] part)
#   install-deps.sh package    also what makes the Debian package ([run] and [package])
#   install-deps.sh test       everything, also what the tests need (the default)
#
# Safe to run again.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
purpose=${1:-test}
case $purpose in
    run) parts=(run) ;;
    package) parts=(run package) ;;
    test) parts=(run package test) ;;
    *)
        echo "usage: install-deps.sh [run|package|test]" >&2
        exit 2
        ;;
esac

# The packages of the wanted parts: lines after "[part]", until the next part begins.
mapfile -t wanted < <(awk -v parts=" ${parts[*]} " '
    /^\[[a-z]+\]$/ { part = substr($0, 2, length($0) - 2); next }
    /^[[:space:]]*(#|$)/ { next }
    index(parts, " " part " ") { print $1 }' "$here/packages.txt")
missing=()
for pkg in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" </dev/null
