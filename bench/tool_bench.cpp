// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-tool on a diary of decades, each figure beside its own baseline in the same run:
// - search over an entry for every day from 1979 to 2078 beside grep -rF over the same entries
//   stored as plain UTF-8 files;
// - export --format txt of that diary beside the search;
// - repassword --apply of ten years of days beside writing the same files with the program's own
//   atomic write in a loop.
// The cases take turns, so that a noisy neighbour slows them alike; each figure is a median.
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
                                                 contents[i], nullptr, 0600) &&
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
        if (grep < 0 || search < 0 || exported < 0 || repassword < 0 || !loopOk) {
            std::fprintf(stderr,
                         "bench_tool: a run failed (grep %.3f, search %.3f, export %.3f, "
                         "repassword %.3f)\n",
                         grep, search, exported, repassword);
            return 2;
        }
        if (round < 0) continue;
        grepTimes.push_back(grep);
        searchTimes.push_back(search);
        exportTimes.push_back(exported);
        repasswordTimes.push_back(repassword);
        loopTimes.push_back(loop);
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
    met = printRatio("repassword vs atomic write loop", repassword / loop, Bound::AtMost,
                     kRepasswordTarget) &&
          met;
    return quick || met ? 0 : 1;
}
