// SPDX-License-Identifier: GPL-3.0-or-later
// The real velmora-tool's command line as bytes: read in the locale's character set, and names
// of folders and files kept as the bytes they are, as the window keeps its folder's.
#include <sys/stat.h>
#include <sys/wait.h>

#include <QProcess>

#include "support/terminal_job.h"
#include "tool/exit_status.h"
#include "tool_fixture.h"

using namespace velmora;
using namespace velmora::testing;
namespace status = velmora::tool::exit_status;

// Runs the built tool as a child process in a terminal job and judges it by its exit status and
// the bytes it prints. Each row of wordsAndNames_data gives a locale, a starting folder and raw
// argument words; wordsAndNames builds a small diary under byte paths, sets the locale in the
// environment, starts the tool and compares. initTestCase has to run first, since the Shift-JIS
// rows need the locale it makes in locales_.
class TestToolCommandLine final : public QObject {
    Q_OBJECT
private:
    QTemporaryDir locales_;
    bool haveSjis_ = false;

private slots:
    void initTestCase() {
        // A Shift-JIS locale of the test's own, as a Japanese system of old has it; localedef
        // warns that Shift-JIS is not ASCII through and through, and makes it all the same.
        QProcess localedef;
        // -c makes localedef write its output in spite of warnings, so success is judged by
        // whether the folder exists, not by the exit code. Without localedef the flag stays false
        // and the Shift-JIS rows are skipped.
        localedef.start("localedef",
                        {"-c", "-f", "SHIFT_JIS", "-i", "ja_JP", locales_.path() + "/ja_JP.SJIS"});
        localedef.waitForFinished(120000);
        haveSjis_ = QFileInfo(locales_.path() + "/ja_JP.SJIS").exists();
    }

    void wordsAndNames_data() {
        QTest::addColumn<QByteArray>("locale");
        // The diary's folder is startIn, or "d\xE9" when the tool starts above it.
        QTest::addColumn<QByteArray>("startIn");
        // Byte arrays, because a lone 0xE9 would not survive a trip through QString.
        QTest::addColumn<QList<QByteArray>>("words");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QByteArray>("shown");
        const QByteArray latin1Folder("d\xE9");  // "dé" in Latin-1, no UTF-8
        QTest::newRow("started in a folder whose name is not UTF-8")
            << QByteArray("C.UTF-8") << latin1Folder
            << QList<QByteArray>{"search", "--password-file", "pw", "雨"} << status::kOk
            << QByteArray("2000/05/13: 雨");
        // Started in the root, so both the diary and its password file are reached through the
        // non-UTF-8 name.
        QTest::newRow("--diary not UTF-8")
            << QByteArray("C.UTF-8") << QByteArray(".") << QList<QByteArray>{"search",
                                                                             "--diary",
                                                                             latin1Folder,
                                                                             "--password-file",
                                                                             latin1Folder + "/pw",
                                                                             "雨"}
            << status::kOk << QByteArray("2000/05/13: 雨");
        QTest::newRow("an import folder not UTF-8")
            << QByteArray("C.UTF-8") << latin1Folder
            << QList<QByteArray>{"import", "--password-file=pw", "in\xE9/2000-05-14.txt"}
            << status::kOk << QByteArray("取り込んだ日: 1日");
        // In UTF-8, 0xE9 opens a three-byte sequence, and here nothing follows it. The word is
        // counted from "search" as the first, which makes it the fourth.
        QTest::newRow("a search term that is not UTF-8 under a UTF-8 locale")
            << QByteArray("C.UTF-8") << QByteArray("d")
            << QList<QByteArray>{"search", "--password-file", "pw", "\xE9"} << status::kUsage
            << QByteArray("4 番目の語");
        // The second byte, 0x4A, is "J" in ASCII, so the term matches only if both bytes are read
        // as one character.
        QTest::newRow("a Shift-JIS term under ja_JP.SJIS")
            << QByteArray("ja_JP.SJIS") << QByteArray("d")
            << QList<QByteArray>{"search", "--password-file", "pw", "\x89\x4A"} << status::kOk
            << QByteArray("2000/05/13: 雨");
        QTest::newRow("half a Shift-JIS character under ja_JP.SJIS")
            << QByteArray("ja_JP.SJIS") << QByteArray("d")
            << QList<QByteArray>{"search", "--password-file", "pw", "\x89"} << status::kUsage
            << QByteArray("SHIFT_JIS");
    }
    void wordsAndNames() {
        QFETCH(QByteArray, locale);
        QFETCH(QByteArray, startIn);
        QFETCH(QList<QByteArray>, words);
        QFETCH(int, exitStatus);
        QFETCH(QByteArray, shown);
        if (locale == "ja_JP.SJIS" && !haveSjis_) QSKIP("localedef made no ja_JP.SJIS");
        QTemporaryDir root;
        // Joined as bytes: "." gives root/d\xE9, while "d" gives root/d.
        const QByteArray diary =
            QFile::encodeName(root.path()) + '/' + (startIn == "." ? QByteArray("d\xE9") : startIn);
        QVERIFY(::mkdir(diary.constData(), 0700) == 0);
        QVERIFY(::mkdir((diary + "/data").constData(), 0700) == 0);
        QVERIFY(::mkdir((diary + "/in\xE9").constData(), 0700) == 0);
        // POSIX open takes the path's bytes unchanged.
        const auto writeRaw = [](const QByteArray& path, const QByteArray& bytes) {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            ::close(fd);
        };
        writeRaw(diary + "/pw", "1234\n");
        writeRaw(diary + "/in\xE9/2000-05-14.txt", "晴れ\n");
        const auto record = plainRecord(1234, u"雨");
        QVERIFY(record);
        // The number here must agree with the one in pw, or the search could not open the day.
        writeRaw(diary + "/data/000513.dia", encipher(*record, 1234, tablesSetUpOnce().ENC_TABLE));

        // The child inherits both variables. They are unset before the checks below, which return
        // early on failure and would leave them set for the next row.
        qputenv("LOCPATH", QFile::encodeName(locales_.path()));
        qputenv("LC_ALL", locale);
        TerminalJob job;
        QVERIFY(job.start(VELMORA_TOOL, words, QFile::encodeName(root.path()) + '/' + startIn));
        const auto status = job.waitForEnd(30000);
        qunsetenv("LC_ALL");
        qunsetenv("LOCPATH");
        QVERIFY(status);
        // WEXITSTATUS means something only after a normal exit, so this check comes first. The
        // output is checked before the status so that a failure prints what the tool said.
        QVERIFY2(WIFEXITED(*status), job.output.constData());
        QVERIFY2(job.output.contains(shown), job.output.constData());
        QCOMPARE(WEXITSTATUS(*status), exitStatus);
    }
};

QTEST_GUILESS_MAIN(TestToolCommandLine)
#include "test_tool_command_line.moc"
