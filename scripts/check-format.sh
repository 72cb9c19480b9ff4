#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming them, when C++ files of the tree differ from what clang-format makes of them
# with the project's .clang-format (Debian 12's clang-format 14). Fix one with
# `clang-format -i FILE`.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

command -v clang-format >/dev/null || {
    echo "clang-format is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
}
mapfile -d '' files < <(find . \( -path './build*' -o -path './.git' \) -prune -o \
    -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
unformatted=()
for file in "${files[@]}"; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("${file#./}")
done
if [[ ${#unformatted[@]} -gt 0 ]]; then
    echo "not formatted with clang-format ($(clang-format --version)):"
    printf '  %s\n' "${unformatted[@]}"
    exit 1
fi
echo "every C++ file is formatted"
