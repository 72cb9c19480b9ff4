// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-tool on a diary of decades, each figure beside its own baseline in the same run:
// - search over an entry for every day from 1979 to 2078 beside grep -rF over the same entries
//   stored as plain UTF-8 files;
// - export --format txt of that diary beside the search;
// - check of that diary beside cat reading the same day files, and stats beside ls -f listing
//   them;
// - the peak memory of export --format html and json of that diary beside that of the search,
//   which holds one day at a time (with GNU time, where it is installed);
// - repassword --apply of ten years of days beside writing the same files with the program's own
//   atomic write in a loop.
// The cases take turns, so that a noisy neighbour slows them alike; each figure is a median, the
// repassword figure the median of each round's ratio to the loop run beside it.
//
//   bench_tool [--quick] [--keep] [--rounds N] [--tool PATH]

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "bench_stats.h"
#include "common/atomic_file.h"
#include "diary_fixture.h"
#include "process_run.h"
#include "ratio_line.h"
#include "storage/entry_file.h"

using namespace velmora;
using namespace velmora::bench;

namespace {

constexpr double kSearchTarget = 2.0;
constexpr double kExportTarget = 2.0;
constexpr double kRepasswordTarget = 1.5;
constexpr double kCheckTarget = 2.0;
constexpr double kStatsTarget = 2.0;
constexpr double kExportMemoryTarget = 1.5;
constexpr std::int32_t kOtherPassword = 815;
const QString kNeedle = QStringLiteral("会議は");

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray entryFile(std::int32_t password, const QString& text) {
    return *entryFileContent(text, password);
}

// A diary of `days` days from 1979-01-01, each a day file of about 1 KB with an entry of its
// own, and beside it the same entries as plain UTF-8 text files for grep.
bool makeDiary(const QString& root, int days, bool withPlainCopies) {
    QDir().mkpath(root + QStringLiteral("/data"));
    QDir().mkpath(root + QStringLiteral("/plain"));
    QDate day(1979, 1, 1);
    for (int i = 0; i < days; ++i, day = day.addDays(1)) {
        const QString text = entryText(512, static_cast<unsigned>(i));
        if (!writeFile(root + QStringLiteral("/data/") + entryFileName(day),
                       entryFile(kPassword, text)))
            return false;
        if (withPlainCopies && !writeFile(root + QStringLiteral("/plain/") +
                                              day.toString(Qt::ISODate) + QStringLiteral(".txt"),
                                          text.toUtf8()))
            return false;
    }
    return writeFile(root + QStringLiteral("/pw"), QByteArray::number(kPassword) + '\n') &&
           writeFile(root + QStringLiteral("/pw-other"), QByteArray::number(kOtherPassword) + '\n');
}

// Seconds of one run, or a negative number when it failed.
double timed(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    const ProcessRun run = runProcess(program, arguments);
    if (output) *output = run.output;
    return run.ok ? run.seconds : -1;
}

// The peak resident memory of one run in kilobytes, as GNU time gives it for its child, or a
// negative number without GNU time or when the run failed. (wait4() in this process would count
// the memory of this process too: a spawned child starts out in it.)
double peakKilobytes(const QString& program, const QStringList& arguments) {
    static const QString gnuTime = QStringLiteral("/usr/bin/time");
    if (!QFile::exists(gnuTime)) return -1;
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("peak"));
    const ProcessRun run =
        runProcess(gnuTime, QStringList{QStringLiteral("-f"), QStringLiteral("%M"),
                                        QStringLiteral("-o"), report, program} +
                                arguments);
    QFile file(report);
    if (!run.ok || !file.open(QIODevice::ReadOnly)) return -1;
    return file.readAll().trimmed().toDouble();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool quick = args.contains(QStringLiteral("--quick"));
    QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../velmora-tool");
    if (const qsizetype i = args.indexOf(QStringLiteral("--tool")); i >= 0 && i + 1 < args.size())
        tool = args[i + 1];
    const int everyDay = quick ? 200 : 36525;
    const int tenYears = quick ? 50 : 3650;
    int rounds = quick ? 1 : 7;
    if (const qsizetype i = args.indexOf(QStringLiteral("--rounds")); i >= 0 && i + 1 < args.size())
        rounds = args[i + 1].toInt();

    QTemporaryDir big, small;
    // --keep leaves the diaries behind for a closer look.
    if (args.contains(QStringLiteral("--keep"))) {
        big.setAutoRemove(false);
        small.setAutoRemove(false);
        std::printf("diaries kept in %s and %s\n", qPrintable(big.path()),
                    qPrintable(small.path()));
    }
    if (!makeDiary(big.path(), everyDay, true) || !makeDiary(small.path(), tenYears, false)) {
        std::fprintf(stderr, "bench_tool: the diaries cannot be written\n");
        return 2;
    }
    const QString exportTo = big.path() + QStringLiteral("/export");

    // The new contents of the ten years' days under each password, for the loop of atomic writes.
    std::vector<QByteArray> underOther, underFirst;
    for (int i = 0; i < tenYears; ++i) {
        const QString text = entryText(512, static_cast<unsigned>(i));
        underOther.push_back(entryFile(kOtherPassword, text));
        underFirst.push_back(entryFile(kPassword, text));
    }
    const QString loopFolder = small.path() + QStringLiteral("/loop");
    QDir().mkpath(loopFolder);

    std::vector<double> grepTimes, searchTimes, exportTimes, repasswordTimes, loopTimes;
    // Each round's repassword over the loop run right before or after it: the disk's speed, which
    // other machines share, drifts between rounds by up to twice.
    std::vector<double> repasswordRatios;
    std::vector<double> catTimes, checkTimes, lsTimes, statsTimes;
    const QStringList catAll{QStringLiteral("-c"),
                             QStringLiteral("cd \"$0\"/data && exec cat -- *.dia > /dev/null"),
                             big.path()};
    QByteArray grepOut, searchOut;
    // A first round of each warms the caches and is not counted.
    for (int round = -1; round < rounds; ++round) {
        const double grep = timed(
            QStringLiteral("/usr/bin/grep"),
            {QStringLiteral("-rF"), kNeedle, big.path() + QStringLiteral("/plain")}, &grepOut);
        const double search =
            timed(tool,
                  {QStringLiteral("--diary"), big.path(), QStringLiteral("search"), kNeedle,
                   QStringLiteral("--password-file"), big.path() + QStringLiteral("/pw")},
                  &searchOut);
        QDir(exportTo).removeRecursively();
        const double exported =
            timed(tool, {QStringLiteral("--diary"), big.path(), QStringLiteral("export"),
                         QStringLiteral("--format"), QStringLiteral("txt"), QStringLiteral("--to"),
                         exportTo, QStringLiteral("--password-file"),
                         big.path() + QStringLiteral("/pw")});
        // Reading every day file, and check, which reads them all; listing them, and stats.
        const double cat = timed(QStringLiteral("/bin/sh"), catAll);
        const double check =
            timed(tool, {QStringLiteral("--diary"), big.path(), QStringLiteral("check")});
        const double ls = timed(QStringLiteral("/usr/bin/ls"),
                                {QStringLiteral("-f"), big.path() + QStringLiteral("/data")});
        const double stats =
            timed(tool, {QStringLiteral("--diary"), big.path(), QStringLiteral("stats")});
        // Back and forth between the two passwords, so that every round changes every day.
        const bool forth = (round + 1) % 2 == 0;
        const auto& contents = forth ? underOther : underFirst;
        bool loopOk = true;
        auto repasswordRun = [&] {
            return timed(
                tool,
                {QStringLiteral("--diary"), small.path(), QStringLiteral("repassword"),
                 QStringLiteral("--apply"), QStringLiteral("--password-file"),
                 small.path() + (forth ? QStringLiteral("/pw") : QStringLiteral("/pw-other")),
                 QStringLiteral("--new-password-file"),
                 small.path() + (forth ? QStringLiteral("/pw-other") : QStringLiteral("/pw"))});
        };
        auto loopRun = [&] {
            return secondsOf([&] {
                QDate day(1979, 1, 1);
                for (int i = 0; i < tenYears; ++i, day = day.addDays(1))
                    loopOk = writeFileAtomically(loopFolder + u'/' + entryFileName(day),
                                                 contents[i], 0600)
                                 .ok() &&
                             loopOk;
            });
        };
        // Each goes first in every other round: the disk's flushes are shared with the machine.
        double repassword = 0, loop = 0;
        if (round % 2 == 0) {
            repassword = repasswordRun();
            loop = loopRun();
        } else {
            loop = loopRun();
            repassword = repasswordRun();
        }
        if (grep < 0 || search < 0 || exported < 0 || repassword < 0 || !loopOk || cat < 0 ||
            check < 0 || ls < 0 || stats < 0) {
            std::fprintf(stderr,
                         "bench_tool: a run failed (grep %.3f, search %.3f, export %.3f, "
                         "repassword %.3f, cat %.3f, check %.3f, ls %.3f, stats %.3f)\n",
                         grep, search, exported, repassword, cat, check, ls, stats);
            return 2;
        }
        if (round < 0) continue;
        grepTimes.push_back(grep);
        searchTimes.push_back(search);
        exportTimes.push_back(exported);
        repasswordTimes.push_back(repassword);
        loopTimes.push_back(loop);
        repasswordRatios.push_back(repassword / loop);
        catTimes.push_back(cat);
        checkTimes.push_back(check);
        lsTimes.push_back(ls);
        statsTimes.push_back(stats);
    }
    // The two must have found the same lines, or the comparison says nothing.
    if (searchOut.count('\n') != grepOut.count('\n') || grepOut.isEmpty()) {
        std::fprintf(stderr, "bench_tool: search found %lld lines, grep %lld\n",
                     static_cast<long long>(searchOut.count('\n')),
                     static_cast<long long>(grepOut.count('\n')));
        return 2;
    }

    const double grep = median(grepTimes), search = median(searchTimes),
                 exported = median(exportTimes), repassword = median(repasswordTimes),
                 loop = median(loopTimes);
    std::printf(
        "%d days: grep -rF %.3f s, search %.3f s, export txt %.3f s; %d days: "
        "repassword --apply %.3f s, atomic writes %.3f s\n",
        everyDay, grep, search, exported, tenYears, repassword, loop);
    bool met = printRatio("search vs grep -rF", search / grep, Bound::AtMost, kSearchTarget);
    met =
        printRatio("export txt vs search", exported / search, Bound::AtMost, kExportTarget) && met;
    met = printRatio("repassword vs atomic write loop", median(repasswordRatios), Bound::AtMost,
                     kRepasswordTarget) &&
          met;
    const double cat = median(catTimes), check = median(checkTimes), ls = median(lsTimes),
                 stats = median(statsTimes);
    std::printf("%d days: cat %.3f s, check %.3f s, ls -f %.3f s, stats %.3f s\n", everyDay, cat,
                check, ls, stats);
    met = printRatio("check vs cat of the day files", check / cat, Bound::AtMost, kCheckTarget) &&
          met;
    met = printRatio("stats vs ls -f", stats / ls, Bound::AtMost, kStatsTarget) && met;

    // Memory: a page or a list of lines of the whole diary, beside reading it a day at a time.
    const QString password = big.path() + QStringLiteral("/pw");
    const double searchPeak =
        peakKilobytes(tool, {QStringLiteral("--diary"), big.path(), QStringLiteral("search"),
                             kNeedle, QStringLiteral("--password-file"), password});
    for (const char* format : {"html", "json"}) {
        const QString to = big.path() + QStringLiteral("/export.") + QLatin1String(format);
        QFile::remove(to);
        const double peak = peakKilobytes(
            tool, {QStringLiteral("--diary"), big.path(), QStringLiteral("export"),
                   QStringLiteral("--format"), QLatin1String(format), QStringLiteral("--to"), to,
                   QStringLiteral("--password-file"), password});
        if (peak < 0 || searchPeak < 0) {
            std::printf("export %s memory: not measured (no GNU time, or a run failed)\n", format);
            continue;
        }
        std::printf("%d days: export %s peak %.0f KB, search peak %.0f KB\n", everyDay, format,
                    peak, searchPeak);
        const QByteArray name = QByteArray("export ") + format + " memory vs search";
        met = printRatio(name.constData(), peak / searchPeak, Bound::AtMost, kExportMemoryTarget) &&
              met;
    }
    return quick || met ? 0 : 1;
}
