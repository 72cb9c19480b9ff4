// SPDX-License-Identifier: GPL-3.0-or-later
// Startup, scale and memory of the real window, each beside its own baseline, as whole processes.
//
// bench_startup_probe is started again and again, the cases in turn so that a noisy neighbour
// slows them all alike, and each figure is the median of its runs:
// - startup: Form1 on an empty data folder beside a bare window with the same kinds of widgets,
//   in time and in peak memory;
// - scale: Form1 on a data folder with an entry for every day of the calendar's range beside
//   Form1 on a folder that holds today's entry alone, the same file: the two starts show the
//   same entry, so the figure is what the other days cost. Beside the empty folder, the full one
//   also shows today's text, whose glyphs the first frame draws; that figure is printed, without
//   a target. And, under strace where it is installed, how many entry files that start opens
//   (today's alone: marking the days must go by the names);
// - memory: Form1 showing, saving and loading a 10 MB entry, beside the bare window.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "bench_stats.h"
#include "diary_fixture.h"
#include "process_run.h"
#include "ratio_line.h"

using namespace velmora::bench;

namespace {

constexpr double kStartupTarget = 1.15;
constexpr double kScaleTarget = 1.05;
constexpr double kMemoryTarget = 8;  // entry sizes above the bare window
constexpr qsizetype kLargeEntry = 10 << 20;

struct Case {
    QString name;
    QStringList arguments;
    std::vector<double> seconds, kilobytes;
};

QString makeDiary(const QTemporaryDir& dir) {
    const QString data = dir.path() + QStringLiteral("/data");
    QDir().mkpath(data);
    return data;
}

// Entry files that a start of the probe opens, counted from strace's log; -1 without strace.
int entryFilesOpened(const QString& probe, const QStringList& arguments) {
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty()) return -1;
    QTemporaryDir logDir;
    const QString log = logDir.path() + QStringLiteral("/strace.log");
    QStringList args{QStringLiteral("-f"),
                     QStringLiteral("-e"),
                     QStringLiteral("trace=open,openat,openat2"),
                     QStringLiteral("-o"),
                     log,
                     probe};
    args += arguments;
    QProcess traced;
    traced.setStandardOutputFile(QProcess::nullDevice());
    traced.setStandardErrorFile(QProcess::nullDevice());
    traced.start(strace, args);
    if (!traced.waitForFinished(120000) || traced.exitCode() != 0) return -1;
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return -1;
    int opened = 0;
    QTextStream in(&file);
    for (QString line = in.readLine(); !line.isNull(); line = in.readLine())
        if (line.contains(QStringLiteral(".dia\"")) && !line.contains(QStringLiteral("= -1")))
            ++opened;
    return opened;
}

// The probe's own report of its peak resident memory.
double peakKilobytesIn(const QByteArray& output) {
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("peak-kb ")) return line.mid(8).toDouble();
    return std::nan("");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QStringList args = QCoreApplication::arguments();
    // "--quick": a few runs on a small diary, to check that the benchmark works at all.
    const bool quick = args.contains(QStringLiteral("--quick"));
    const int runs = quick ? 1 : 21;
    const QString probe = QCoreApplication::applicationDirPath() + "/bench_startup_probe";

    QTemporaryDir empty, today, full, large;
    // "--keep" leaves the diaries behind, to start the probe on them by hand (under a profiler).
    if (args.contains(QStringLiteral("--keep"))) {
        for (QTemporaryDir* dir : {&empty, &today, &full, &large}) dir->setAutoRemove(false);
        std::printf("diaries kept in %s, %s, %s and %s\n", qPrintable(empty.path()),
                    qPrintable(today.path()), qPrintable(full.path()), qPrintable(large.path()));
    }
    makeDiary(empty);
    const QString fullData = makeDiary(full);
    const int days =
        quick ? (writeEntry(fullData, kToday, everyDaysText()) ? 1 : 0) : fillEveryDay(fullData);
    if (!writeEntry(makeDiary(today), kToday, everyDaysText())) return 2;
    const QString largeData = makeDiary(large);
    const qsizetype largeSize = quick ? (100 << 10) : kLargeEntry;
    if (!writeEntry(largeData, kToday, entryText(largeSize, kLargeEntrySeed))) return 2;
    std::printf("diaries ready: %d day files in the full one, a %lld byte entry in the large one\n",
                days, static_cast<long long>(largeSize));

    std::vector<Case> cases = {
        {"bare window", {"bare"}, {}, {}},
        {"Form1, empty data folder", {"form", empty.path()}, {}, {}},
        {"Form1, today's entry alone", {"form", today.path()}, {}, {}},
        {"Form1, full data folder", {"form", full.path()}, {}, {}},
        {"Form1, large entry", {"memory", large.path()}, {}, {}},
        {"bare window, large entry", {"bare-entry", QString::number(largeSize)}, {}, {}},
    };
    for (Case& c : cases) runProcess(probe, c.arguments);  // warm the caches; not counted
    for (int r = 0; r < runs; ++r) {
        for (size_t i = 0; i < cases.size(); ++i) {
            Case& c = cases[(i + r) % cases.size()];  // a different order each round
            const ProcessRun run = runProcess(probe, c.arguments);
            if (!run.ok || std::isnan(peakKilobytesIn(run.output))) {
                std::fprintf(stderr, "%s: the probe failed\n", qPrintable(c.name));
                return 2;
            }
            c.seconds.push_back(run.seconds);
            c.kilobytes.push_back(peakKilobytesIn(run.output));
        }
    }
    std::map<QString, std::pair<double, double>> medians;
    for (const Case& c : cases) {
        medians[c.name] = {median(c.seconds), median(c.kilobytes)};
        std::printf("%-26s %8.1f ms %9.0f KB peak (median of %d)\n", qPrintable(c.name),
                    median(c.seconds) * 1e3, median(c.kilobytes), runs);
    }
    const auto& bare = medians["bare window"];
    const auto& form = medians["Form1, empty data folder"];
    const auto& todayForm = medians["Form1, today's entry alone"];
    const auto& fullForm = medians["Form1, full data folder"];
    const auto& largeForm = medians["Form1, large entry"];

    printRatio("startup time vs bare window", form.first / bare.first, Bound::AtMost,
               kStartupTarget);
    printRatio("startup memory vs bare window", form.second / bare.second, Bound::AtMost,
               kStartupTarget);
    printRatio("scale time, full vs today alone", fullForm.first / todayForm.first, Bound::AtMost,
               kScaleTarget);
    printRatio("scale memory, full vs today alone", fullForm.second / todayForm.second,
               Bound::AtMost, kScaleTarget);
    // Not a target: the same start beside the empty folder, which shows no text at all.
    std::printf(
        "for comparison: the full data folder starts in %.3f the time of the empty one, "
        "today's entry alone in %.3f\n",
        fullForm.first / form.first, todayForm.first / form.first);
    printRatio("memory above bare / entry size",
               (largeForm.second - bare.second) * 1024 / static_cast<double>(largeSize),
               Bound::AtMost, kMemoryTarget);

    // Not a target: how much of that the text box itself takes for the same entry.
    const auto& bareLarge = medians["bare window, large entry"];
    std::printf(
        "for comparison: the bare window's own text box holding the entry takes %.2f "
        "entry sizes above the bare window, Form1 %.2f times what that window takes\n",
        (bareLarge.second - bare.second) * 1024 / static_cast<double>(largeSize),
        largeForm.second / bareLarge.second);

    const int opened = entryFilesOpened(probe, {"form", full.path()});
    if (opened < 0)
        std::printf("entry files opened at startup: not counted (no strace)\n");
    else
        printCheck("scale: entry files opened", opened, Bound::AtMost, 1);
    return 0;
}
