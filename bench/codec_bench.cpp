// SPDX-License-Identifier: GPL-3.0-or-later
// Entry codec throughput beside the plain hexadecimal floor, in one binary and one run.
//
// Encipher and decipher of 1 KB, 100 KB and 10 MB records are each run next to a table-driven hex
// encode and decode of the same bytes; repetitions are interleaved at random so that a noisy
// neighbour slows both sides alike. Each direction must reach 0.7 of the floor's bytes per second.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "hex_floor.h"
#include "ratio_line.h"
#include "storage/entry_codec.h"

namespace {

constexpr std::int32_t kPassword = 12345678;
constexpr double kTarget = 0.7;

// Record bytes of every value, as CP932 text with any password gives them.
QByteArray recordOf(qsizetype size) {
    QByteArray record(size, Qt::Uninitialized);
    std::mt19937 random(static_cast<unsigned>(size));
    for (char& c : record) c = static_cast<char>(random() & 0xFF);
    return record;
}

void BM_Encipher(benchmark::State& state) {
    const QByteArray record = recordOf(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            velmora::encipher(record, kPassword, velmora::tablesSetUpOnce().ENC_TABLE));
    state.SetBytesProcessed(state.iterations() * record.size());
}

void BM_HexEncode(benchmark::State& state) {
    const QByteArray record = recordOf(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(velmora::bench::hexEncode(record));
    state.SetBytesProcessed(state.iterations() * record.size());
}

void BM_Decipher(benchmark::State& state) {
    const QByteArray record = recordOf(state.range(0));
    const QByteArray content =
        velmora::encipher(record, kPassword, velmora::tablesSetUpOnce().ENC_TABLE);
    if (velmora::decipher(content, kPassword, velmora::tablesSetUpOnce().DEC_TABLE) != record)
        state.SkipWithError("decipher does not give the record back");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            velmora::decipher(content, kPassword, velmora::tablesSetUpOnce().DEC_TABLE));
    state.SetBytesProcessed(state.iterations() * record.size());
}

void BM_HexDecode(benchmark::State& state) {
    const QByteArray record = recordOf(state.range(0));
    const QByteArray hex = velmora::bench::hexEncode(record);
    for (auto _ : state) benchmark::DoNotOptimize(velmora::bench::hexDecode(hex));
    state.SetBytesProcessed(state.iterations() * record.size());
}

#define VELMORA_SIZES Arg(1 << 10)->Arg(100 << 10)->Arg(10 << 20)
BENCHMARK(BM_Encipher)->VELMORA_SIZES;
BENCHMARK(BM_HexEncode)->VELMORA_SIZES;
BENCHMARK(BM_Decipher)->VELMORA_SIZES;
BENCHMARK(BM_HexDecode)->VELMORA_SIZES;

// Shows only the medians on the console and keeps every repetition's bytes per second, by name.
class CollectingReporter final : public benchmark::ConsoleReporter {
public:
    // Without colours: the lines are collected by scripts.
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> medians;
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians.push_back(run);
        ConsoleReporter::ReportRuns(runs.size() == 1 ? runs : medians);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto it = run.counters.find("bytes_per_second");
            if (it == run.counters.end()) continue;
            rates[run.run_name.function_name + "/" + run.run_name.args].push_back(it->second);
        }
    }
    std::map<std::string, std::vector<double>> rates;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Defaults that make the ratios steady; any flag given on the command line still wins.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions.data(), interleave.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    using velmora::bench::Bound;
    for (const char* size : {"1024", "102400", "10485760"}) {
        for (auto [codec, floor, label] : {std::tuple{"BM_Encipher", "BM_HexEncode", "encipher"},
                                           std::tuple{"BM_Decipher", "BM_HexDecode", "decipher"}}) {
            const auto c = reporter.rates.find(std::string(codec) + "/" + size);
            const auto f = reporter.rates.find(std::string(floor) + "/" + size);
            if (c == reporter.rates.end() || f == reporter.rates.end()) continue;  // filtered out
            const std::string name = std::string("codec.") + label + "/" + size + " vs hex";
            velmora::bench::printRatio(name.c_str(), median(c->second) / median(f->second),
                                       Bound::AtLeast, kTarget);
        }
    }
    return 0;
}
