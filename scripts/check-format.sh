#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming them, when C++ files of the tree differ from what clang-format makes of them
# with the project's .clang-format (Debian 12's clang-format 14), when shellcheck warns about a
# shell script, or when pyflakes finds a fault in a Python file (an unused import, an unknown
# name). Fix a C++ file with `clang-format -i FILE`.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

for tool in clang-format shellcheck pyflakes3; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing (scripts/install-deps.sh test installs it)" >&2
        exit 1
    }
done

# Every file of a kind in the tree, build folders left out.
files_named() {
    find . \( -path './build*' -o -path './.git' \) -prune -o -type f \( "$@" \) -print0 | sort -z
}

failed=0
mapfile -d '' files < <(files_named -name '*.cpp' -o -name '*.h')
unformatted=()
for file in "${files[@]}"; do
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted+=("${file#./}")
done
if [[ ${#unformatted[@]} -gt 0 ]]; then
    echo "not formatted with clang-format ($(clang-format --version)):"
    printf '  %s\n' "${unformatted[@]}"
    failed=1
else
    echo "every C++ file is formatted"
fi

mapfile -d '' scripts < <(files_named -name '*.sh')
scripts+=(./.ci/run)
if shellcheck "${scripts[@]}"; then
    echo "shellcheck: no warning in ${#scripts[@]} scripts"
else
    failed=1
fi

mapfile -d '' python < <(files_named -name '*.py')
if pyflakes3 "${python[@]}"; then
    echo "pyflakes: nothing found in ${#python[@]} Python files"
else
    failed=1
fi
exit "$failed"
