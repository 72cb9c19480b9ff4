// SPDX-License-Identifier: GPL-3.0-or-later
// What import takes as an entry: text it can read for what it says, never UTF-16, binary or
// mojibake saved as if it were; and the days an export wrote, kept bytes and all.
#include "common/cp932.h"
#include "tool/exit_status.h"
#include "tool_fixture.h"

using namespace velmora;
using namespace velmora::testing;
namespace status = velmora::tool::exit_status;

namespace {

void privatePasswordFile(const DiaryFixture& d) {
    DiaryFixture::writeBytes(d.path("pw"), "1234\n");
    QFile::setPermissions(d.path("pw"), QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

class TestToolImportText final : public QObject {
    Q_OBJECT
private slots:
    void import_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("entry");       // empty: nothing may be written
        QTest::addColumn<QString>("reasonPart");  // in the message that names the file
        QTest::addColumn<int>("exitStatus");
        // 日記 and a line feed in UTF-16LE: 65 E5, 8A 18, 00 0A.
        QTest::newRow("UTF-16 without a byte order mark")
            << QByteArray("\xE5\x65\x18\x8A\x0A\x00", 6) << QStringList{} << QString() << "NUL"
            << status::kIncomplete;
        QTest::newRow("4 KB of NUL bytes")
            << QByteArray(4096, '\0') << QStringList{} << QString() << "NUL" << status::kIncomplete;
        QTest::newRow("Latin-1, which reads as kanji in Shift-JIS")
            << QByteArray("caf\xE9t\xE9s\n") << QStringList{} << QString() << "--encoding shift-jis"
            << status::kIncomplete;
        QTest::newRow("a control character") << QByteArray("雨\x1B[31m\n") << QStringList{}
                                             << QString() << "U+001B" << status::kIncomplete;
        // Kanji without kana is rare, but the user can say it is Shift-JIS.
        QTest::newRow("Shift-JIS kanji alone, named")
            << *cp932::encode(u"晴天") << QStringList{"--encoding", "shift-jis"} << "晴天"
            << QString() << status::kOk;
        QTest::newRow("Shift-JIS with kana, guessed")
            << *cp932::encode(u"晴れ\r\n") << QStringList{} << "晴れ" << QString() << status::kOk;
        QTest::newRow("Shift-JIS named UTF-8")
            << *cp932::encode(u"晴れ") << QStringList{"--encoding", "utf-8"} << QString() << "UTF-8"
            << status::kIncomplete;
        QTest::newRow("UTF-8 named UTF-8") << QByteArray("晴れ") << QStringList{"--encoding=UTF-8"}
                                           << "晴れ" << QString() << status::kOk;
        QTest::newRow("an encoding it does not know")
            << QByteArray("晴れ") << QStringList{"--encoding", "latin1"} << QString()
            << "--encoding" << status::kUsage;
    }
    void import() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, options);
        QFETCH(QString, entry);
        QFETCH(QString, reasonPart);
        QFETCH(int, exitStatus);
        DiaryFixture d;
        privatePasswordFile(d);
        QDir(d.root.path()).mkdir("in");
        DiaryFixture::writeBytes(d.path("in/2000-05-13.txt"), content);
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, QStringList{"import", "--password-file", "pw"} + options +
                               QStringList{"in/2000-05-13.txt"}),
                 exitStatus);
        if (entry.isEmpty()) {
            QCOMPARE(QDir(d.path("data")).entryList(QDir::Files | QDir::Hidden), QStringList());
            QVERIFY2(io.errText().contains(reasonPart), qPrintable(io.errText()));
            if (exitStatus == status::kIncomplete)
                QVERIFY2(io.errText().contains(QDir::toNativeSeparators("in/2000-05-13.txt")),
                         qPrintable(io.errText()));
        } else {
            QCOMPARE(d.readDay("000513.dia", 1234), entry);
        }
    }

    // A day with bytes Shift-JIS does not read (a byte of another system, half a character)
    // shows them as kept-byte marks; exported to text and imported, it is the same day again,
    // byte for byte.
    void keptBytesComeBackThroughExportAndImport_data() {
        QTest::addColumn<QByteArray>("entryBytes");
        QTest::newRow("a byte no code reads") << QByteArray("\x80\xA0\xFD\xFE\xFF");
        QTest::newRow("half a character before a letter") << QByteArray(
            "日記\x82"
            "A");
        QTest::newRow("half a character among lines") << QByteArray("一\x88\r\n\x82\r\n三");
        QTest::newRow("a code this program would write otherwise")
            << QByteArray("\x87\x90\xED\x40");
    }
    void keptBytesComeBackThroughExportAndImport() {
        QFETCH(QByteArray, entryBytes);
        DiaryFixture from;
        privatePasswordFile(from);
        const QByteArray record = passwordField(1234) + entryBytes + "\r\n";
        from.writeRecord("000513.dia", 1234, record);
        FakeToolIo out(from.root.path());
        QCOMPARE(
            from.run(out, {"export", "--format", "txt", "--to", "out", "--password-file", "pw"}),
            status::kOk);

        DiaryFixture to;
        privatePasswordFile(to);
        FakeToolIo in(to.root.path());
        QCOMPARE(to.run(in, {"import", "--password-file", "pw", from.path("out/2000-05-13.txt")}),
                 status::kOk);
        QCOMPARE(in.errText(), QString());
        QCOMPARE(decipher(DiaryFixture::readBytes(to.dayPath("000513.dia")), 1234,
                          tablesSetUpOnce().DEC_TABLE),
                 record);
    }
};

QTEST_GUILESS_MAIN(TestToolImportText)
#include "test_tool_import_text.moc"
