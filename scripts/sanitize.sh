#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the diary with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ (preset
# asan) and runs its tests there: the unit, window and fault tests with leak
# detection, then the end-to-end journeys (label "e2e") without it, since the real program on X11
# keeps one allocation of libdbus to the end. VELMORA_SANITIZE_E2E=0 leaves the journeys out.
# Any report of a sanitizer fails the test that triggered it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-asan  # preset asan's folder
jobs=$(nproc)

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
mkdir -p "$build"
if ! { (cd "$root" && cmake --preset asan && cmake --build --preset asan --parallel "$jobs"); } >"$build/build.log" 2>&1; then
    tail -n 60 "$build/build.log"
    echo "the sanitizer build failed; log in $build/build.log"
    exit 1
fi

asan_options=${ASAN_OPTIONS:-detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ASAN_OPTIONS="detect_leaks=1:$asan_options" \
    ctest --test-dir "$build" --label-exclude e2e --output-on-failure --parallel "$jobs" --timeout 900
if [[ "${VELMORA_SANITIZE_E2E:-1}" != 0 ]]; then
    # The Debian package is made from the plain build; a sanitized program is no package.
    ASAN_OPTIONS="detect_leaks=0:$asan_options" \
        ctest --test-dir "$build" --label-regex e2e --exclude-regex '^e2e_debian_package$' \
        --output-on-failure --parallel "$jobs" --timeout 900
fi
