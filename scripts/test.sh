#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit and window tests, end-to-end
# journeys under Xvfb, the same tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and each fuzz target for a bounded time. Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh"

echo "== build and test"
VELMORA_BUILD_DIR="$root/build" "$root/scripts/build.sh"
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs" --timeout 600

# The unit, window and fault tests once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/.
VELMORA_ASAN_BUILD_DIR="$root/build-asan" "$root/scripts/sanitize.sh"

# Each fuzz target for VELMORA_FUZZ_SECONDS seconds (default 60), built with clang in build-fuzz/.
VELMORA_FUZZ_BUILD_DIR="$root/build-fuzz" "$root/scripts/fuzz.sh"
