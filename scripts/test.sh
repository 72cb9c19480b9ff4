#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, then runs every stage, each to its end whatever the others did: the
# format check, the build, every CTest test in build/ (unit and window tests, end-to-end
# journeys under Xvfb, the Debian package among them), a check that nothing skipped that should
# have run, the same tests again under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/, and each fuzz target for a bounded time in build-fuzz/. Prints how each stage
# went and fails when any failed. Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

# Without its packages no stage can run.
"$root/scripts/install-deps.sh" test

stages=()
results=()
failed=0
# Runs stage $1 (a title), the command after it, and keeps how it went.
stage() {
    local title=$1
    shift
    echo "== $title"
    if "$@"; then
        results+=("passed")
    else
        results+=("FAILED (status $?)")
        failed=1
    fi
    stages+=("$title")
}
# A stage that cannot run since one before it failed.
not_run() {
    echo "== $1: not run, $2"
    stages+=("$1")
    results+=("NOT RUN, $2")
    failed=1
}

# shellcheck disable=SC2317  # run through stage
tests_in_build() {
    rm -f "$root/build/junit.xml"
    ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs" --timeout 600 \
        --output-junit junit.xml
}
# CTest counts a skipped row of a Qt test among the passed ones, and a skipped test is no
# failure. Here every tool is installed, so either means the run was smaller than it says; as an
# ordinary user, what needs root may skip.
# shellcheck disable=SC2317  # run through stage
nothing_skipped() {
    local who=()
    [[ $(id -u) -eq 0 ]] || who=(--ordinary-user)
    python3 "$root/scripts/skipped-tests.py" "${who[@]}" "$root/build/junit.xml"
}

stage "format" "$root/scripts/check-format.sh"
stage "build" "$root/scripts/build.sh"
if [[ ${results[-1]} == passed ]]; then
    stage "tests in build/" tests_in_build
    if [[ -f "$root/build/junit.xml" ]]; then
        stage "nothing skipped" nothing_skipped
    else
        not_run "nothing skipped" "the tests wrote no report"
    fi
else
    not_run "tests in build/" "the build failed"
    not_run "nothing skipped" "the build failed"
fi
stage "sanitizers" "$root/scripts/sanitize.sh"
stage "fuzzing" "$root/scripts/fuzz.sh"

echo
echo "== summary"
for i in "${!stages[@]}"; do
    printf '  %-18s %s\n' "${stages[$i]}" "${results[$i]}"
done
exit "$failed"
