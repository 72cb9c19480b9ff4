#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang in build-fuzz/ (preset fuzz) and runs each
# for $VELMORA_FUZZ_SECONDS seconds (default 60; 0 only replays the corpus), as many at once as
# there are cores ($VELMORA_FUZZ_JOBS). Each starts from its seeds in tests/fuzz/corpus/<target>/
# and from what earlier runs found, kept in build-fuzz/corpus/<target>/. The numbers are read
# under a locale with a decimal comma where one can be made, as a German user's program would.
#
# Fails when a target crashes, trips a sanitizer, takes over 10 s on one input or breaks one of
# its properties; the input is kept in build-fuzz/artifacts/<target>/ and the log is printed.
#
# Usage: scripts/fuzz.sh [target...]   (default: every target)
# Replay one input:  build-fuzz/tests/fuzz/<target> <file>
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-fuzz  # preset fuzz's folder
seconds=${VELMORA_FUZZ_SECONDS:-60}
jobs=${VELMORA_FUZZ_JOBS:-$(nproc)}
all_targets=(fuzz_entry_file fuzz_entry_round_trip fuzz_settings fuzz_leading_number)
targets=("${@:-${all_targets[@]}}")

mkdir -p "$build"
if ! { (cd "$root" && cmake --preset fuzz &&
    cmake --build --preset fuzz --parallel "$(nproc)" --target "${targets[@]}"); } >"$build/build.log" 2>&1; then
    tail -n 60 "$build/build.log"
    echo "building the fuzz targets failed; log in $build/build.log"
    exit 1
fi

# A decimal-comma locale: installed, or compiled once into the build folder.
fuzz_env=()
if locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
    fuzz_env=(LC_ALL=de_DE.UTF-8)
elif command -v localedef >/dev/null && [[ -e /usr/share/i18n/locales/de_DE ]]; then
    mkdir -p "$build/locale"
    [[ -d "$build/locale/de_DE.UTF-8" ]] ||
        localedef -i de_DE -f UTF-8 "$build/locale/de_DE.UTF-8" >/dev/null 2>&1 || true
    [[ -d "$build/locale/de_DE.UTF-8" ]] && fuzz_env=(LOCPATH="$build/locale" LC_ALL=de_DE.UTF-8)
fi

run_one() {
    local target=$1 corpus="$build/corpus/$1" artifacts="$build/artifacts/$1/"
    mkdir -p "$corpus" "$artifacts"
    local time_option=(-max_total_time="$seconds")
    [[ "$seconds" -gt 0 ]] || time_option=(-runs=0)
    env "${fuzz_env[@]}" "$build/tests/fuzz/$target" "$corpus" "$root/tests/fuzz/corpus/$target" \
        "${time_option[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -artifact_prefix="$artifacts" -print_final_stats=1 >"$build/$target.log" 2>&1
}

locale_note=""
[[ ${#fuzz_env[@]} -eq 0 ]] || locale_note=", under ${fuzz_env[-1]}"
echo "== fuzz ${targets[*]} for ${seconds} s each$locale_note"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
pids=()
names=()
for target in "${targets[@]}"; do
    while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do wait -n || true; done
    run_one "$target" &
    pids+=($!)
    names+=("$target")
done
for i in "${!pids[@]}"; do
    target=${names[$i]}
    if wait "${pids[$i]}"; then
        runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/$target.log" | grep -o '[0-9]*$' || true)
        echo "   $target: ${runs:-?} inputs, no fault"
    else
        failed+=("$target")
        echo "   $target: FAILED, log $build/$target.log, input in $build/artifacts/$target/"
        tail -n 60 "$build/$target.log"
    fi
done
[[ ${#failed[@]} -eq 0 ]] || { echo "fuzzing found faults in: ${failed[*]}"; exit 1; }
