// SPDX-License-Identifier: GPL-3.0-or-later
// Passwords the tool reads: from a file or typed, never silently another number than shown.
#include <sys/stat.h>

#include "tool/exit_status.h"
#include "tool_fixture.h"

using namespace velmora;
using namespace velmora::testing;
namespace status = velmora::tool::exit_status;

namespace {

// Writes each code unit low byte first, that is UTF-16LE: "1" (U+0031) becomes 31 00. "1234\n" is
// thus 10 bytes with every second one NUL, which is why the row without a mark expects "NUL" as
// the reason.
QByteArray utf16(const QString& text, bool withMark) {
    QByteArray bytes = withMark ? QByteArray("\xFF\xFE") : QByteArray();
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

}  // namespace

// The tests that expect a refusal share one pattern: take a snapshot once everything is set up,
// run the command, then require the usage status, an unchanged snapshot and nothing on standard
// output.
class TestToolPasswords final : public QObject {
    Q_OBJECT
private slots:
    // Every such file gave the password 0 (or 1): each day imported or changed was then saved
    // without a password.
    void passwordFilesThatWouldReadAsAnotherNumberAreRefused_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("reason");
        // The same seven files are tried as the password of an import and as the new password of a
        // repassword, 14 rows in all.
        const QStringList commands{"import", "repassword"};
        for (const QString& command : commands) {
            auto row = [&](const char* name, const QByteArray& file, const QString& reason) {
                // The command goes into the row's name, as in "import: not UTF-8", so that the two
                // runs of one file can be told apart in the results.
                QTest::addRow("%s: %s", qPrintable(command), name) << command << file << reason;
            };
            row("full-width digits", "１２３４\n", "1 行目");
            row("a NO-BREAK SPACE ahead", "\u00A01234\n", "1 行目");
            row("an ideographic space ahead", "\u30001234\n", "1 行目");
            // The first line is good and the fault is in the second, so the message has to count
            // lines and not just name the first.
            row("on the second line", "5678\n12\u3000\n", "2 行目");
            row("UTF-16 with its byte order mark", utf16("1234\n", true), "UTF-16");
            row("UTF-16 without one", utf16("1234\n", false), "NUL");
            row("not UTF-8", "1234\xE9\n", "UTF-8");
        }
    }
    void passwordFilesThatWouldReadAsAnotherNumberAreRefused() {
        QFETCH(QString, command);
        QFETCH(QByteArray, file);
        QFETCH(QString, reason);
        DiaryFixture d;
        d.writeDay("000513.dia", 1234, "雨");
        QDir(d.root.path()).mkdir("in");
        DiaryFixture::writeBytes(d.path("in/2000-05-14.txt"), "晴れ\n");
        DiaryFixture::writeBytes(d.path("old"), "1234\n");
        DiaryFixture::writeBytes(d.path("pw"), file);
        QFile::setPermissions(d.path("pw"), QFile::ReadOwner | QFile::WriteOwner);
        // Taken after the setup, so that any difference later is the command's doing.
        const auto before = d.snapshot();
        FakeToolIo io(d.root.path());
        // For repassword the old password is a good one, so the refusal can only concern the new
        // file, "pw", which is also the path the message must name.
        const QStringList words =
            command == u"import"
                ? QStringList{"import", "--password-file", "pw", "in/2000-05-14.txt"}
                : QStringList{"repassword",          "--apply", "--password-file", "old",
                              "--new-password-file", "pw"};
        QCOMPARE(d.run(io, words), status::kUsage);
        QCOMPARE(d.snapshot(), before);
        QVERIFY2(io.errText().contains(QDir::toNativeSeparators(d.path("pw"))),
                 qPrintable(io.errText()));
        QVERIFY2(io.errText().contains(reason), qPrintable(io.errText()));
        // The password itself is never shown, not even the part that was refused.
        for (const char* secret : {"1234", "１２３４", "5678"})
            QVERIFY2(!io.errText().contains(secret), qPrintable(io.errText()));
        QVERIFY(io.outText().isEmpty());
    }

    // What the refusal leaves alone: a UTF-8 byte order mark, CR LF, blanks the reading skips.
    void passwordFilesAsEditorsWriteThemAreRead_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("byte order mark, CR LF") << QByteArray(
            "\xEF\xBB\xBF"
            "1234\r\n");
        // Blanks between the digits are skipped too, not only those around them: 12, a tab and 34
        // read as 1234.
        QTest::newRow("spaces and a tab around") << QByteArray(" 12\t34 \n");
        // The first eight characters, 00001234, already give 1234. The full-width digit is the
        // ninth, so it cannot change the number and is no cause for refusal.
        QTest::newRow("a full-width digit past the eighth character") << QByteArray("00001234１\n");
    }
    void passwordFilesAsEditorsWriteThemAreRead() {
        QFETCH(QByteArray, file);
        DiaryFixture d;
        QDir(d.root.path()).mkdir("in");
        DiaryFixture::writeBytes(d.path("in/2000-05-14.txt"), "晴れ\n");
        DiaryFixture::writeBytes(d.path("pw"), file);
        // Limited to the owner because the test ends by requiring an empty error output, and a
        // file that others can read draws a warning.
        QFile::setPermissions(d.path("pw"), QFile::ReadOwner | QFile::WriteOwner);
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"import", "--password-file", "pw", "in/2000-05-14.txt"}), status::kOk);
        // Reading the day back with 1234 proves which number the file gave; a successful status
        // alone would not.
        QCOMPARE(d.readDay("000514.dia", 1234), QStringLiteral("晴れ"));
        QCOMPARE(io.errText(), QString());
    }

    void typedPasswordsThatWouldReadAsAnotherNumberAreRefused_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("typed");
        QTest::newRow("search, full-width digits")
            << QStringList{"search", "雨"} << QStringList{"１２３４"};
        // Both answers are equal and both wrong, so the refusal has to come from the character
        // itself and not from two entries that differ.
        QTest::newRow("import, an ideographic space") << QStringList{"import", "in/2000-05-14.txt"}
                                                      << QStringList{"\u30001234", "\u30001234"};
        // The first answer, 99, is good and only the repeat is full-width. The message must still
        // ask for half-width digits, as the check below requires, so a mere note that the two
        // differ would not pass.
        QTest::newRow("repassword, the new one the second time")
            << QStringList{"repassword", "--apply", "--password-file", "old"}
            << QStringList{"99", "９９"};
    }
    void typedPasswordsThatWouldReadAsAnotherNumberAreRefused() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, typed);
        DiaryFixture d;
        d.writeDay("000513.dia", 1234, "雨");
        QDir(d.root.path()).mkdir("in");
        DiaryFixture::writeBytes(d.path("in/2000-05-14.txt"), "晴れ\n");
        DiaryFixture::writeBytes(d.path("old"), "1234\n");
        QFile::setPermissions(d.path("old"), QFile::ReadOwner | QFile::WriteOwner);
        const auto before = d.snapshot();
        FakeToolIo io(d.root.path());
        // The answers the fake terminal gives in place of a user; only the repassword row also
        // reads a password from a file.
        io.answers = typed;
        QCOMPARE(d.run(io, words), status::kUsage);
        QCOMPARE(d.snapshot(), before);
        QVERIFY2(io.errText().contains("半角の数字"), qPrintable(io.errText()));
        QVERIFY(io.outText().isEmpty());
    }

    // Modes are octal. Read permission for the group alone, 0640, is enough for a warning, while
    // 0400 shows that a file its owner cannot write is as good as 0600.
    void passwordFilesOthersCanReadAreWarnedOf_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("warned");
        QTest::newRow("0600") << 0600 << false;
        QTest::newRow("0400") << 0400 << false;
        QTest::newRow("0644") << 0644 << true;
        QTest::newRow("0640, the group") << 0640 << true;
    }
    void passwordFilesOthersCanReadAreWarnedOf() {
        QFETCH(int, mode);
        QFETCH(bool, warned);
        DiaryFixture d;
        d.writeDay("000513.dia", 1234, "雨");
        DiaryFixture::writeBytes(d.path("pw"), "1234\n");
        // Set with chmod itself so that the file has exactly the row's mode, whatever the umask
        // gave it when it was created.
        QCOMPARE(::chmod(QFile::encodeName(d.path("pw")).constData(), mode_t(mode)), 0);
        FakeToolIo io(d.root.path());
        // Still used: the user asked for that file.
        QCOMPARE(d.run(io, {"search", "--password-file", "pw", "雨"}), status::kOk);
        QCOMPARE(io.outText(), QStringLiteral("2000/05/13: 雨\n"));
        // Comparing with the column tests both directions: the path and the advice must appear for
        // 0644 and 0640, and must be absent for 0600 and 0400.
        QCOMPARE(io.errText().contains(QDir::toNativeSeparators(d.path("pw"))), warned);
        QCOMPARE(io.errText().contains("chmod 600"), warned);
    }

    void optionsWithAValueAreTakenOnce_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("option");
        QTest::newRow("two password files")
            << QStringList{"search", "--password-file", "a", "--password-file", "b", "雨"}
            << "--password-file";
        // The form with "=" and the form with a separate word count as the same option, so mixing
        // them is still a repeat.
        QTest::newRow("two new password files, one with =")
            << QStringList{"repassword", "--apply", "--new-password-file=a", "--new-password-file",
                           "b"}
            << "--new-password-file";
        QTest::newRow("two targets")
            << QStringList{"export", "--format", "json", "--to", "a", "--to", "b"} << "--to";
        QTest::newRow("two diaries")
            << QStringList{"stats", "--diary", ".", "--diary", "x"} << "--diary";
    }
    void optionsWithAValueAreTakenOnce() {
        QFETCH(QStringList, words);
        QFETCH(QString, option);
        DiaryFixture d;
        d.writeDay("000513.dia", 1234, "雨");
        // File "a" holds the diary's real password and "b" another one. A search that quietly took
        // the first would succeed, so the usage status shows that neither was chosen.
        DiaryFixture::writeBytes(d.path("a"), "1234\n");
        DiaryFixture::writeBytes(d.path("b"), "99\n");
        const auto before = d.snapshot();
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, words), status::kUsage);
        QCOMPARE(d.snapshot(), before);
        // The message must name the repeated option and say that it was given twice, so the user
        // knows which one to remove.
        QVERIFY2(io.errText().contains(option + " が2回"), qPrintable(io.errText()));
        QVERIFY(io.outText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestToolPasswords)
#include "test_tool_passwords.moc"
