// SPDX-License-Identifier: GPL-3.0-or-later
// check tells of a diary others can read: its data folder or its day files open to them.
#include <sys/stat.h>

#include "tool/exit_status.h"
#include "tool_fixture.h"

using namespace velmora;
using namespace velmora::testing;

// Runs the tool's check command on diaries whose folder and file permissions are set by hand, and
// reads its output for the warnings. Each data row gives the modes and what must be told; the slot
// writes one day per mode, sets the folder's mode, runs check and compares. The exit status must
// be kOk in each row, because loose permissions are reported without making the check fail.
class TestToolPrivacy final : public QObject {
    Q_OBJECT
private slots:
    void checkWarnsOfOthersAccess_data() {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<QList<int>>("fileModes");  // of 000501.dia, 000502.dia...
        QTest::addColumn<bool>("folderTold");
        QTest::addColumn<int>("filesTold");
        QTest::newRow("all private") << 0700 << QList<int>{0600, 0400} << false << 0;
        QTest::newRow("the folder open to others") << 0755 << QList<int>{0600} << true << 0;
        QTest::newRow("a day copied in at 0644")
            << 0700 << QList<int>{0600, 0644, 0640} << false << 2;
        // The parentheses matter: QList<int>(12, 0644) is twelve copies of 0644, while braces
        // would make a list of the two numbers.
        QTest::newRow("many days, the first named, the rest counted")
            << 0700 << QList<int>(12, 0644) << false << 12;
    }
    void checkWarnsOfOthersAccess() {
        QFETCH(int, folderMode);
        QFETCH(QList<int>, fileModes);
        QFETCH(bool, folderTold);
        QFETCH(int, filesTold);
        DiaryFixture d;
        for (int i = 0; i < fileModes.size(); ++i) {
            const QString name = QStringLiteral("0005%1.dia").arg(i + 1, 2, 10, QLatin1Char('0'));
            d.writeDay(name, 1, "雨");
            QCOMPARE(::chmod(QFile::encodeName(d.dayPath(name)).constData(), mode_t(fileModes[i])),
                     0);
        }
        QCOMPARE(::chmod(QFile::encodeName(d.path("data")).constData(), mode_t(folderMode)), 0);
        FakeToolIo io(d.root.path());
        // A warning, no fault: the days are whole.
        QCOMPARE(d.run(io, {"check"}), tool::exit_status::kOk);
        const QString out = io.outText();
        QCOMPARE(out.contains("データ用フォルダにほかのユーザーも入れます"), folderTold);
        QCOMPARE(out.contains(QStringLiteral("日記ファイル: %1 個").arg(filesTold)), filesTold > 0);
        if (filesTold > 0) {
            QVERIFY2(out.contains(QDir::toNativeSeparators(d.dayPath("000502.dia"))),
                     qPrintable(out));
            // A private first file must not be named: with modes 0600, 0644, 0640 the warning
            // leaves out 000501.dia. In the row of twelve the first file is open too, so it may
            // appear.
            QVERIFY2(!out.contains(QDir::toNativeSeparators(d.dayPath("000501.dia"))) ||
                         fileModes[0] != 0600,
                     qPrintable(out));
        }
        // Ten files are named and the rest counted: 12 - 10 = 2.
        QCOMPARE(out.contains("…ほか 2 個"), filesTold == 12);
    }
};

QTEST_GUILESS_MAIN(TestToolPrivacy)
#include "test_tool_privacy.moc"
