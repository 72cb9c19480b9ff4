// SPDX-License-Identifier: GPL-3.0-or-later
// The real velmora-tool at its password prompt on a terminal: what is typed never shows, and the
// terminal is given back as it was lent, whatever happens at the prompt.
#include "support/terminal_job.h"
#include "tool_fixture.h"

using namespace velmora;
using namespace velmora::testing;

class TestToolTerminal final : public QObject {
    Q_OBJECT
private slots:
    // Ctrl+Z as soon as the prompt shows: also while the tool, held by a busy machine, has not
    // yet begun to wait for a key, where it must still ask again once continued.
    void ctrlZAtThePromptGivesTheTerminalBackWithEcho_data() {
        QTest::addColumn<bool>("slowPrompt");
        QTest::newRow("waiting for a key") << false;
        QTest::newRow("still writing the prompt") << true;
    }
    void ctrlZAtThePromptGivesTheTerminalBackWithEcho() {
        QFETCH(bool, slowPrompt);
        DiaryFixture d;
        d.writeDay("000513.dia", 1234, "雨");
        TerminalJob job;
        {
            // Only the tool is held; AddressSanitizer would refuse a library loaded before it.
            const QByteArray asanOptions = qgetenv("ASAN_OPTIONS");
            if (slowPrompt) {
                qputenv("LD_PRELOAD", SLOW_PROMPT);
                qputenv("ASAN_OPTIONS", asanOptions + ":verify_asan_link_order=0");
            }
            const bool started =
                job.start(VELMORA_TOOL, {"search", "雨"}, QFile::encodeName(d.root.path()));
            qunsetenv("LD_PRELOAD");
            if (asanOptions.isNull())
                qunsetenv("ASAN_OPTIONS");
            else
                qputenv("ASAN_OPTIONS", asanOptions);
            QVERIFY(started);
        }
        QVERIFY2(job.waitForOutput("パスワード: ", 20000), job.output.constData());
        QVERIFY(!job.echoing());
        job.type("12");
        job.type("\x1a");  // Ctrl+Z
        QVERIFY(job.waitUntilStopped(10000));
        // The shell is back: what is typed there shows again.
        QVERIFY(job.echoing());
        const qsizetype beforeFg = job.output.size();
        QCOMPARE(::kill(job.pid(), SIGCONT), 0);  // fg
        QVERIFY2(job.waitForOutput("パスワード: ", 20000, beforeFg), job.output.constData());
        QVERIFY(!job.echoing());
        // The terminal drops what was typed on the line at Ctrl+Z; it is typed again.
        job.type("1234\n");
        QVERIFY2(job.waitForOutput("2000/05/13: 雨", 20000), job.output.constData());
        const auto status = job.waitForEnd(20000);
        QVERIFY(status);
        QVERIFY(WIFEXITED(*status));
        QCOMPARE(WEXITSTATUS(*status), 0);
        QVERIFY2(!job.output.contains("12"), job.output.constData());
    }

    void endingAtThePromptGivesTheTerminalBackWithEcho_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl+C") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void endingAtThePromptGivesTheTerminalBackWithEcho() {
        QFETCH(int, signal);
        DiaryFixture d;
        d.writeDay("000513.dia", 1234, "雨");
        TerminalJob job;
        QVERIFY(job.start(VELMORA_TOOL, {"search", "雨"}, QFile::encodeName(d.root.path())));
        QVERIFY2(job.waitForOutput("パスワード: ", 20000), job.output.constData());
        QVERIFY(!job.echoing());
        QCOMPARE(::kill(job.pid(), signal), 0);
        const auto status = job.waitForEnd(20000);
        QVERIFY(status);
        QVERIFY(WIFSIGNALED(*status));
        QCOMPARE(WTERMSIG(*status), signal);
        QVERIFY(job.echoing());
    }
};

QTEST_GUILESS_MAIN(TestToolTerminal)
#include "test_tool_terminal.moc"
