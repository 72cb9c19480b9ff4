#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the C++ files' format, builds, and runs every test: unit and
# window tests, end-to-end journeys under Xvfb (the Debian package among them), the same tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target for a bounded
# time. Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh"

# An unformatted file fails the run at the end, after every test has had its say.
echo "== format"
format_ok=1
"$root/scripts/check-format.sh" || format_ok=0

echo "== build and test"
VELMORA_BUILD_DIR="$root/build" "$root/scripts/build.sh"
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs" --timeout 600 |
    tee "$root/build/ctest.log"
# CTest counts a skipped test among the passed ones. Here every tool is installed, so a test
# that skipped for want of one means the run was smaller than it says.
skipped=$(grep -E '^\s*[0-9]+ - .* \(Skipped\)$' "$root/build/ctest.log" || true)

# The unit, window and fault tests once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/.
VELMORA_ASAN_BUILD_DIR="$root/build-asan" "$root/scripts/sanitize.sh"

# Each fuzz target for VELMORA_FUZZ_SECONDS seconds (default 60), built with clang in build-fuzz/.
VELMORA_FUZZ_BUILD_DIR="$root/build-fuzz" "$root/scripts/fuzz.sh"

[[ -z "$skipped" ]] || { printf 'tests skipped although every tool should be here:\n%s\n' "$skipped"; exit 1; }
[[ $format_ok == 1 ]] || { echo "the format check failed: see its list above"; exit 1; }
