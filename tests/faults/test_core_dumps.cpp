// SPDX-License-Identifier: GPL-3.0-or-later
// A crash of the window or of the tool writes no core file: it would land in the diary folder,
// holding the entry and the password in the clear.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "support/terminal_job.h"

using namespace velmora::testing;

class TestCoreDumps final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QFile pattern("/proc/sys/kernel/core_pattern");
        QVERIFY(pattern.open(QIODevice::ReadOnly));
        const QByteArray p = pattern.readAll().trimmed();
        // Only a plain name is written into the crashing process's own folder, where the test
        // can see it.
        if (p.startsWith('|') || p.contains('/'))
            QSKIP(qPrintable("core files go elsewhere: " + QString::fromUtf8(p)));
    }

    void crashesWriteNoCoreFile_data() {
        QTest::addColumn<QByteArray>("program");
        QTest::addColumn<QList<QByteArray>>("args");
        // Shown on the terminal once it runs, or "maps:" and a library it has loaded by then.
        QTest::addColumn<QByteArray>("runningOnceShown");
        QTest::newRow("the tool at its password prompt")
            << QByteArray(VELMORA_TOOL) << QList<QByteArray>{"search", "雨"}
            << QByteArray("パスワード: ");
#ifdef VELMORA_WINDOW
        QTest::newRow("the window") << QByteArray(VELMORA_WINDOW) << QList<QByteArray>{}
                                    << QByteArray("maps:libqoffscreen");
#endif
    }
    void crashesWriteNoCoreFile() {
        QFETCH(QByteArray, program);
        QFETCH(QList<QByteArray>, args);
        QFETCH(QByteArray, runningOnceShown);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir("data"));
        QFile day(folder.path() + "/data/000513.dia");
        QVERIFY(day.open(QIODevice::WriteOnly));
        day.write("00");
        day.close();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        TerminalJob job;
        QVERIFY(job.start(program, args, QFile::encodeName(folder.path()), true));
        if (runningOnceShown.startsWith("maps:")) {
            auto loaded = [&] {
                QFile maps(QStringLiteral("/proc/%1/maps").arg(job.pid()));
                return maps.open(QIODevice::ReadOnly) &&
                       maps.readAll().contains(runningOnceShown.mid(5));
            };
            QTRY_VERIFY_WITH_TIMEOUT(loaded(), 20000);
        } else {
            QVERIFY2(job.waitForOutput(runningOnceShown, 20000), job.output.constData());
        }
        QCOMPARE(::kill(job.pid(), SIGABRT), 0);
        const auto status = job.waitForEnd(20000);
        QVERIFY(status);
        QVERIFY(WIFSIGNALED(*status));
        QCOMPARE(WTERMSIG(*status), SIGABRT);
        QVERIFY(!WCOREDUMP(*status));
        QCOMPARE(QDir(folder.path()).entryList({"core*"}, QDir::AllEntries), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCoreDumps)
#include "test_core_dumps.moc"
