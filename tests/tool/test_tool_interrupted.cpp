// SPDX-License-Identifier: GPL-3.0-or-later
// The real velmora-tool stopped by Ctrl+C or SIGTERM in the middle of its work: it says how far
// it came, leaves no plain text and no half-written day behind, and ends with 128 + the signal.
#include <signal.h>

#include <QProcess>
#include <QThread>
#include <functional>

#include "tool_fixture.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Every name under the folder, hidden ones too, folders included.
QStringList namesUnder(const QString& folder) {
    QStringList names;
    // Hidden is asked for because the temporaries this test looks for have names that begin with a
    // dot. Without it they would go unlisted and the check for leftovers would pass for nothing.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) names << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order, so sorting keeps the result the same from run to run.
    names.sort();
    return names;
}

}  // namespace

// The first test starts the real program as a process of its own, since only that can be sent
// signals. The second runs the commands through DiaryFixture::run and stages the leftovers by
// hand.
class TestToolInterrupted final : public QObject {
    Q_OBJECT
private slots:
    // The signal is a column because the expected exit code is worked out from it: SIGINT is 2 and
    // gives 130, SIGTERM is 15 and gives 143, SIGHUP is 1 and gives 129.
    void stopsCleanly_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("signal");
        QTest::newRow("import, Ctrl+C") << "import" << SIGINT;
        QTest::newRow("import, SIGTERM") << "import" << SIGTERM;
        QTest::newRow("export txt, Ctrl+C") << "export" << SIGINT;
        QTest::newRow("export txt, SIGTERM") << "export" << SIGTERM;
        QTest::newRow("repassword, Ctrl+C") << "repassword" << SIGINT;
        QTest::newRow("repassword, SIGHUP") << "repassword" << SIGHUP;
    }
    void stopsCleanly() {
        QFETCH(QString, command);
        QFETCH(int, signal);
        DiaryFixture d;
        // The work must last long enough to be caught midway. From 2000-01-01, 600 days end at
        // 2001-08-22 and 4000 at 2010-12-13, so the two-digit years in the day files' names (00 to
        // 10) stay distinct.
        const int days = command == u"export" ? 4000 : 600;
        const QDate first(2000, 1, 1);
        QStringList words;
        if (command == u"import") {
            QDir(d.root.path()).mkdir("in");
            words << "import"
                  << "--password-file"
                  << "pw";
            for (int i = 0; i < days; ++i) {
                const QString name = first.addDays(i).toString("yyyy-MM-dd") + ".txt";
                DiaryFixture::writeBytes(d.path("in/" + name), "晴れ\n");
                words << "in/" + name;
            }
        } else {
            // Export and repassword need a diary to work on, so its days are written beforehand;
            // 2000-01-01 becomes 000101.dia, the name that is watched further down.
            for (int i = 0; i < days; ++i)
                d.writeDay(first.addDays(i).toString("yyMMdd") + ".dia", 1234, "晴れ");
            words = command == u"export"
                        ? QStringList{"export", "--format",        "txt", "--to",
                                      "out",    "--password-file", "pw"}
                        : QStringList{"repassword",          "--apply", "--password-file", "pw",
                                      "--new-password-file", "new"};
        }
        for (const char* name : {"pw", "new"}) {
            // Comparing with a QByteArrayView compares the characters; two plain char pointers
            // would be compared as addresses. "pw" gets 1234 and "new" gets 99, the two passwords
            // tried on each day after a repassword.
            DiaryFixture::writeBytes(d.path(name),
                                     name == QByteArrayView("pw") ? "1234\n" : "99\n");
            QFile::setPermissions(d.path(name), QFile::ReadOwner | QFile::WriteOwner);
        }
        // Must be read before the tool starts: a repassword counts as begun once this day's bytes
        // differ from these. Import does not use the value, as its diary is still empty here.
        const QByteArray firstDay = DiaryFixture::readBytes(d.dayPath("000101.dia"));

        QProcess tool;
        tool.setWorkingDirectory(d.root.path());
        tool.start(VELMORA_TOOL, words);
        QVERIFY(tool.waitForStarted());
        // Held still at the first sign of its work, so that the signal comes in the middle.
        const std::function<bool()> working = [&] {
            if (command == u"import") return QFileInfo::exists(d.dayPath("000101.dia"));
            // Export leaves the diary as it is, so its sign is the hidden temporary folder beside
            // the target, .out.export-*. QDir::Hidden is needed for the dotted name to match.
            if (command == u"export")
                return !QDir(d.root.path())
                            .entryList({".out.export-*"}, QDir::Dirs | QDir::Hidden)
                            .isEmpty();
            return DiaryFixture::readBytes(d.dayPath("000101.dia")) != firstDay;
        };
        QElapsedTimer timer;
        timer.start();
        // The pause is only 200 microseconds, since a long one could let the remaining days be
        // finished before the signal is sent.
        while (!working() && tool.state() == QProcess::Running && timer.elapsed() < 60000)
            QThread::usleep(200);
        const qint64 pid = tool.processId();
        // Has to come before the first kill: processId() is 0 when no process runs, and kill()
        // with pid 0 would signal the test's own process group.
        QVERIFY2(tool.state() == QProcess::Running, "the work ended before it was seen");
        QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
        // Sent to a stopped process, the signal stays pending and is delivered once SIGCONT lets
        // the process run again. Without the SIGCONT the tool would stay stopped and the wait
        // below would run out.
        QCOMPARE(::kill(pid_t(pid), signal), 0);
        QCOMPARE(::kill(pid_t(pid), SIGCONT), 0);
        QVERIFY(tool.waitForFinished(60000));
        const QString out = QString::fromUtf8(tool.readAllStandardOutput());
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        // NormalExit shows that the tool handled the signal and exited by itself; a process ended
        // by the signal's default action is reported as CrashExit.
        QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tool.exitCode(), 128 + signal);
        QVERIFY2(err.contains("中断しました"), qPrintable(err));

        // Names are relative to the root, so "out" matches the export's target and "export" its
        // temporary folder. The import's own sources, such as in/2000-01-01.txt, match none of the
        // patterns and may stay.
        const QStringList names = namesUnder(d.root.path());
        // No plain text left, and no temporary of a half-written day.
        for (const QString& name : names)
            QVERIFY2(!name.contains("export") && !name.startsWith("out") &&
                         !QFileInfo(name).fileName().startsWith(u'.'),
                     qPrintable(name));
        const QStringList dayFiles = QDir(d.path("data")).entryList(QDir::Files);
        if (command == u"import") {
            // What was imported is said, and is all there is.
            QVERIFY(dayFiles.size() < days);
            // The report has to agree with the files on disk: with 37 day files, it must say 37
            // days imported and 600 - 37 = 563 files still to do.
            QVERIFY2(out.contains(QStringLiteral("取り込んだ日: %1日").arg(dayFiles.size())),
                     qPrintable(out));
            QVERIFY2(out.contains(QStringLiteral("まだ取り込んでいないファイル: %1個")
                                      .arg(days - dayFiles.size())),
                     qPrintable(out));
        } else if (command == u"repassword") {
            int changed = 0;
            for (const QString& name : dayFiles) {
                // Each day must read in full under the new password or the old one. A day cut off
                // while being rewritten would read under neither and fail here by name.
                const bool isNew = d.readDay(name, 99) == u"晴れ";
                QVERIFY2(isNew || d.readDay(name, 1234) == u"晴れ", qPrintable(name));
                changed += isNew;
            }
            QVERIFY(changed < days);
            QVERIFY2(out.contains(QStringLiteral("新しいパスワードに変えた日: %1日").arg(changed)),
                     qPrintable(out));
        } else {
            // An interrupted export must leave all 4000 days in place, and its message must say
            // that the diary is as it was.
            QCOMPARE(dayFiles.size(), days);
            QVERIFY2(err.contains("元のまま"), qPrintable(err));
        }
    }

    // A kill (SIGKILL, a power cut) leaves what the day's atomic write had begun; the next
    // writing command takes the diary's lock and sweeps it, as the window does at its start.
    void leftoversOfAKilledWriteAreSweptUnderTheLock_data() {
        QTest::addColumn<QStringList>("words");
        QTest::newRow("import") << QStringList{"import", "--password-file", "pw",
                                               "in/2000-05-14.txt"};
        // The old and the new password come from the same file, so the command rewrites the diary
        // without needing a second password file.
        QTest::newRow("repassword") << QStringList{
            "repassword", "--apply", "--password-file", "pw", "--new-password-file", "pw"};
    }
    void leftoversOfAKilledWriteAreSweptUnderTheLock() {
        QFETCH(QStringList, words);
        DiaryFixture d;
        d.writeDay("000513.dia", 1234, "雨");
        // One leftover belongs to a day that exists and one to a day that has no file yet, so
        // sweeping must not depend on the day being there.
        DiaryFixture::writeBytes(d.dayPath(".000513.dia.aB3xYz"), "half");
        DiaryFixture::writeBytes(d.dayPath(".000514.dia.Q1w2E3"), "half");
        DiaryFixture::writeBytes(d.dayPath("notes.txt"), "mine");  // not the tool's: kept
        QDir(d.root.path()).mkdir("in");
        DiaryFixture::writeBytes(d.path("in/2000-05-14.txt"), "晴れ\n");
        DiaryFixture::writeBytes(d.path("pw"), "1234\n");
        QFile::setPermissions(d.path("pw"), QFile::ReadOwner | QFile::WriteOwner);
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, words), 0);
        // With QDir::Hidden the dotted leftovers would show up here if they were still present;
        // without it the comparison could not fail on them.
        QStringList left = QDir(d.path("data")).entryList(QDir::Files | QDir::Hidden);
        // Only the import row creates this day. Taking it out lets both rows be compared with the
        // same list.
        left.removeAll("000514.dia");
        QCOMPARE(left, (QStringList{"000513.dia", "notes.txt"}));
    }
};

QTEST_GUILESS_MAIN(TestToolInterrupted)
#include "test_tool_interrupted.moc"
