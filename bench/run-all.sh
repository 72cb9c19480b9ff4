#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks in Release (preset "bench" of CMakePresets.json, when needed), runs them all, and prints every target's ratio
# beside its bound with PASS or MISS, then the machine they ran on. Exits 1 when a target is
# missed, 2 when a benchmark could not run.
#
#   bench/run-all.sh                    builds in build-bench/, the folder of preset bench
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$repo/build-bench"  # preset bench's folder

(cd "$repo" && cmake --preset bench >/dev/null)
if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt"; then
    echo "run-all.sh: $build is not a Release build; remove it to build it again" >&2
    exit 2
fi
targets=(bench_day_change bench_long_line bench_startup bench_startup_probe bench_tool velmora-tool)
# bench_codec needs Google Benchmark, which configure may not have found.
if grep -q '^benchmark_DIR:PATH=/' "$build/CMakeCache.txt"; then targets+=(bench_codec); fi
(cd "$repo" && cmake --build --preset bench --target "${targets[@]}" --parallel "$(nproc)" >/dev/null)

export QT_QPA_PLATFORM=offscreen
log="$(mktemp)"
trap 'rm -f "$log"' EXIT

# A benchmark that misses a target exits 1: that is a result, not a failure to run, so every
# benchmark runs and the summary tells which figures were missed. One that fails otherwise is
# named, the others still run, and the whole run exits 2.
failed=()
run() {
    local title="$1" status=0
    shift
    echo "== $title"
    if "$@" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2) | tee -a "$log"; then
        status=0
    else
        status=${PIPESTATUS[0]}
    fi
    if [[ $status -ne 0 && $status -ne 1 ]]; then
        echo "run-all.sh: $title failed (exit $status)" >&2
        failed+=("$title")
    fi
}

if [[ -x "$build/bench/bench_codec" ]]; then
    run "codec throughput" "$build/bench/bench_codec" --benchmark_color=false
else
    echo "== codec throughput: not built (Google Benchmark is missing)"
fi
run "day change" "$build/bench/bench_day_change"
run "long lines" "$build/bench/bench_long_line"
run "startup, scale and memory" "$build/bench/bench_startup"
run "velmora-tool over a diary of decades" "$build/bench/bench_tool"

echo
echo "== summary"
grep -E '^(RATIO|CHECK) ' "$log" | cut -c7-
echo
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
missed=$(grep -cE '^(RATIO|CHECK) .* MISS$' "$log" || true)
for title in "${failed[@]}"; do echo "FAILED $title"; done
[[ $missed -eq 0 ]] || echo "MISSED $missed of $(grep -cE '^(RATIO|CHECK) ' "$log") targets"
if [[ ${#failed[@]} -gt 0 ]]; then exit 2; fi
if [[ $missed -gt 0 ]]; then exit 1; fi
