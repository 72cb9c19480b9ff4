// SPDX-License-Identifier: GPL-3.0-or-later
// The program killed in the middle of saving a large entry, again and again at random moments.
// After every kill the day's file must hold the entry of the last save that returned, or of the
// one that was under way, whole; and nothing left behind by the kill may pass for an entry.

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "large_entry.h"
#include "storage/day_entries.h"
#include "storage/entry_codec.h"
#include "support/day_keys.h"
#include "support/windowless_diary.h"

using namespace velmora;

namespace {

constexpr int kKills = 30;

// The last "saved <n>" the worker printed, or -1.
int lastSaveReported(const QByteArray& output) {
    static const QRegularExpression saved(QStringLiteral("saved (\\d+)\\n"));
    int last = -1;
    for (const auto& m : saved.globalMatch(QString::fromLatin1(output)))
        last = m.captured(1).toInt();
    return last;
}

// The save whose entry the day's file holds, -1 when there is no file; fails the test when the
// file is not a whole entry.
int generationInFile(const QString& workingDirectory) {
    velmora::testing::WindowlessDiary diary(workingDirectory);
    diary.givePassword(velmora::testing::kLargeEntryPassword);
    auto& [state, controls, platform, files, entries] = diary;

    const auto keys = velmora::testing::dayKeysIn(workingDirectory);
    const auto outcome = entries.DATA_LOAD();
    if (outcome == DayEntries::LoadOutcome::NoFile) {
        if (!keys.isEmpty()) qWarning() << "day keys without a file:" << keys;
        return keys.isEmpty() ? -1 : -2;
    }
    if (keys != QSet<QString>{QStringLiteral("000513")}) {
        qWarning() << "day keys:" << keys;
        return -2;
    }
    if (outcome != DayEntries::LoadOutcome::Shown || platform.ends != 0) {
        qWarning() << "the day's file did not load:" << int(outcome);
        return -2;
    }
    const int generation = velmora::testing::generationOf(controls.text1);
    if (generation < 0 || controls.text1 != velmora::testing::largeEntryText(generation)) {
        qWarning() << "the day's file is not a whole entry; it begins" << controls.text1.left(40);
        return -2;
    }
    return generation;
}

}  // namespace

class TestInterruptedSave final : public QObject {
    Q_OBJECT
private slots:
    void killedSavesLeaveAWholeEntry() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir("data"));
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("kill moments from seed %u", seed);
        QRandomGenerator random(seed);

        int inFile = -1;   // the save the file holds
        int saveMs = 400;  // how long one save takes, learnt as the worker reports
        QElapsedTimer total;
        total.start();
        for (int kill = 0; kill < kKills; ++kill) {
            QProcess worker;
            worker.setProcessChannelMode(QProcess::SeparateChannels);
            worker.start(QStringLiteral(VELMORA_SAVE_WORKER),
                         {dir.path(), QString::number(inFile + 1)});
            QVERIFY2(worker.waitForStarted(), qPrintable(worker.errorString()));
            // Anywhere from before the first save to the middle of the third.
            const int delayMs = int(random.bounded(quint32(saveMs * 5 / 2 + 1)));
            QElapsedTimer running;
            running.start();
            QVERIFY2(!worker.waitForFinished(delayMs), worker.readAllStandardError().constData());
            worker.kill();
            QVERIFY(worker.waitForFinished());
            const int reported = lastSaveReported(worker.readAllStandardOutput());
            if (reported > inFile) saveMs = qMax(20, int(running.elapsed()) / (reported - inFile));

            const int before = reported >= 0 ? reported : inFile;
            const int found = generationInFile(dir.path());
            QVERIFY2(found != -2,
                     qPrintable(QString("kill %1 after %2 ms").arg(kill).arg(delayMs)));
            // A save that returned stays saved; the one under way may or may not have landed.
            QVERIFY2(found == before || found == before + 1,
                     qPrintable(QString("kill %1 after %2 ms: file holds save %3, last saved %4")
                                    .arg(kill)
                                    .arg(delayMs)
                                    .arg(found)
                                    .arg(before)));
            inFile = found;
        }
        // Whatever the kills left behind is hidden beside the entry, never in its place.
        const QStringList left =
            QDir(dir.filePath("data"))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : left)
            QVERIFY2(name == "000513.dia" || name.startsWith(".000513.dia."), qPrintable(name));
        qInfo("%d kills in %lld ms; %lld temporaries left by them", kKills, total.elapsed(),
              qlonglong(left.size() - left.contains("000513.dia")));
    }
};

QTEST_APPLESS_MAIN(TestInterruptedSave)
#include "test_interrupted_save.moc"
