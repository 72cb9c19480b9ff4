// SPDX-License-Identifier: GPL-3.0-or-later
// The real velmora-tool's standard output: a write that fails is no success.
#include <QProcess>

#include "tool/exit_status.h"
#include "tool_fixture.h"

using namespace velmora;
using namespace velmora::testing;
namespace status = velmora::tool::exit_status;

class TestToolOutput final : public QObject {
    Q_OBJECT
private slots:
    // A shell line, the tool as "$TOOL": the tool's exit status and its error output.
    void failedWritesEndBadly_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reasonPart");
        QTest::newRow("a full disk")
            << R"("$TOOL" search --password-file pw 行 > /dev/full; echo "status $?" >&2)"
            << "No space";
        // With SIGPIPE ignored, as some services and shells start programs, a closed pipe is
        // an error of the write, not the end of the process.
        QTest::newRow("a reader that went away, SIGPIPE ignored")
            << R"(trap '' PIPE; "$TOOL" search --password-file pw 行 | head -n 1 > /dev/null;)"
               R"( echo "status ${PIPESTATUS[0]}" >&2)"
            << "pipe";
        QTest::newRow("stats to a full disk")
            << R"("$TOOL" stats > /dev/full; echo "status $?" >&2)"
            << "No space";
    }
    void failedWritesEndBadly() {
        QFETCH(QString, line);
        QFETCH(QString, reasonPart);
        DiaryFixture d;
        // Far more than a pipe holds, so that the reader is gone before the last write.
        QString entry;
        for (int i = 0; i < 20000; ++i) entry += QStringLiteral("行 %1\r\n").arg(i);
        d.writeDay("000513.dia", 1234, entry);
        DiaryFixture::writeBytes(d.path("pw"), "1234\n");
        QFile::setPermissions(d.path("pw"), QFile::ReadOwner | QFile::WriteOwner);
        QProcess shell;
        shell.setWorkingDirectory(d.root.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TOOL", VELMORA_TOOL);
        env.insert("LC_ALL", "C.UTF-8");
        shell.setProcessEnvironment(env);
        shell.start("bash", {"-c", line});
        QVERIFY(shell.waitForFinished(60000));
        const QString err = QString::fromUtf8(shell.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("status %1").arg(status::kWriteFailed)),
                 qPrintable(err));
        QVERIFY2(err.contains("標準出力に書き込めませんでした"), qPrintable(err));
        QVERIFY2(err.contains(reasonPart, Qt::CaseInsensitive), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestToolOutput)
#include "test_tool_output.moc"
