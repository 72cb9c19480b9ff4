// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/cp932.h"
#include "storage/diary_lock.h"
#include "support/file_size_limit.h"
#include "tool/exit_status.h"
#include "tool_fixture.h"

using namespace velmora;
using namespace velmora::testing;
namespace status = velmora::tool::exit_status;

// Covers the commands that write a diary: import, which adds days from text files, and repassword,
// which moves days to a new password. Each test sets up files and passwords, runs the tool in this
// process, then reads the day files back under the password they should now have. Refused or
// failed runs are checked as closely as successful ones, by comparing bytes or whole snapshots.
// The last tests take the diary's lock themselves, before a run to see it respected and after one
// to see it released.
class TestToolWriting final : public QObject {
    Q_OBJECT
private slots:
    void import_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("dayFile");  // empty: nothing may be written
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("errPart");
        QTest::addColumn<int>("exitStatus");

        // Each LF becomes CR LF, the break the diary stores. Just the one at the very end is
        // dropped; the empty line between the two texts stays.
        QTest::newRow("UTF-8 with LF, the last line break dropped")
            << "2000-05-13.txt" << QByteArray("雨\n\n晴れ\n") << "000513.dia"
            << "雨\r\n\r\n晴れ" << QString() << status::kOk;
        QTest::newRow("UTF-8 with a byte order mark and CR LF")
            << "1999-12-31.md" << QByteArray("\xEF\xBB\xBF年末\r\n") << "991231.dia"
            << "年末" << QString() << status::kOk;
        // 2078-12-31 is the last day the two-digit names can hold, stored as 781231. The row also
        // covers an extension in capitals and a ～ that has to survive the way through Shift-JIS.
        QTest::newRow("Shift-JIS")
            << "2078-12-31.TXT" << *cp932::encode(u"最後の日\r\n～") << "781231.dia"
            << "最後の日\r\n～" << QString() << status::kOk;
        // The four bytes after ab are one character, the third on the second line, hence 2:3 in
        // the message. Nothing of the file is imported, not even the lines that could be stored.
        QTest::newRow("a character Shift-JIS cannot hold, named by line and column")
            << "2000-05-13.txt" << QByteArray("一行目\nab\xF0\x9F\x98\x80\n") << QString()
            << QString() << "2000-05-13.txt:2:3: " << status::kIncomplete;
        // 0x81 cannot begin a character in UTF-8. In Shift-JIS it opens a two-byte character, but
        // 0x20 is no valid second byte, so both readings fail.
        QTest::newRow("neither UTF-8 nor Shift-JIS")
            << "2000-05-13.txt" << QByteArray("\x81\x20\xFF") << QString() << QString()
            << "Shift-JIS" << status::kIncomplete;
        // Month and day need two digits each; a near miss is reported by its file name and not
        // guessed at.
        QTest::newRow("not a day's name") << "2000-5-13.txt" << QByteArray("x") << QString()
                                          << QString() << "2000-5-13.txt" << status::kIncomplete;
        QTest::newRow("no such date") << "2001-02-29.txt" << QByteArray("x") << QString()
                                      << QString() << "2001-02-29.txt" << status::kIncomplete;
        // 1978 would be stored as 78, which the diary reads as 2078.
        QTest::newRow("a year the two-digit names cannot hold")
            << "1978-05-13.txt" << QByteArray("x") << QString() << QString() << "1979-01-01"
            << status::kIncomplete;
        // The content is a lone line break. Once the last break is dropped nothing is left, so it
        // counts as empty and no day is made.
        QTest::newRow("an empty file") << "2000-05-13.txt" << QByteArray("\n") << QString()
                                       << QString() << "2000-05-13.txt" << status::kIncomplete;
    }
    void import() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, dayFile);
        QFETCH(QString, entry);
        QFETCH(QString, errPart);
        QFETCH(int, exitStatus);
        DiaryFixture d;
        QDir(d.root.path()).mkdir("in");
        DiaryFixture::writeBytes(d.path("in/" + fileName), content);
        DiaryFixture::writeBytes(d.path("pw"), "1234\n");
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"import", "--password-file", "pw", "in/" + fileName}), exitStatus);
        if (!errPart.isEmpty()) QVERIFY2(io.errText().contains(errPart), qPrintable(io.errText()));
        if (dayFile.isEmpty()) {
            // Hidden files are listed too, so a working file left behind by a refused import would
            // show.
            QCOMPARE(QDir(d.path("data")).entryList(QDir::Files | QDir::Hidden), QStringList());
        } else {
            QCOMPARE(QDir(d.path("data")).entryList(QDir::Files | QDir::Hidden),
                     QStringList{dayFile});
            QCOMPARE(d.readDay(dayFile, 1234), entry);
        }
    }

    // A day that already has an entry, in whatever spelling, is listed and never overwritten;
    // the other files still go in.
    void importNeverOverwritesADay() {
        DiaryFixture d;
        // The existing day has its extension in capitals while an import would write 000513.dia.
        // On a file system that tells the two apart, a plain check for the new name would miss it
        // and leave the day with two files.
        d.writeDay("000513.DIA", 9, "元の日記");
        DiaryFixture::writeBytes(d.path("2000-05-13.txt"), "上書きしてはいけない\n");
        DiaryFixture::writeBytes(d.path("2000-05-14.txt"), "新しい日\n");
        // A second file for a day that the same run has just imported. The first in the order of
        // the arguments wins, and the second is reported like a day that was already there.
        DiaryFixture::writeBytes(d.path("2000-05-14.md"), "同じ日の二つ目\n");
        const QByteArray before = DiaryFixture::readBytes(d.dayPath("000513.DIA"));
        FakeToolIo io(d.root.path());
        io.answers = {"9", "9"};
        QCOMPARE(d.run(io, {"import", "2000-05-13.txt", "2000-05-14.txt", "2000-05-14.md"}),
                 status::kIncomplete);
        QCOMPARE(DiaryFixture::readBytes(d.dayPath("000513.DIA")), before);
        QCOMPARE(d.readDay("000514.dia", 9), QString("新しい日"));
        QVERIFY(io.errText().contains("2000/05/13"));
        QVERIFY(io.errText().contains("2000/05/14"));
        QCOMPARE(io.prompts.size(), 2);  // the password is typed twice
    }

    // Importing is how a new diary can start: an empty folder gets a private data folder.
    void importMakesTheDataFolder() {
        // A bare temporary folder instead of the fixture, because the data folder must not exist
        // yet. The tool is called directly for the same reason.
        QTemporaryDir dir;
        DiaryFixture::writeBytes(dir.path() + "/2000-05-13.txt", "始まり");
        FakeToolIo io(dir.path());
        // Two empty answers agree on no password, which is why the new day is opened with 0 below.
        io.answers = {"", ""};
        QCOMPARE(tool::runTool({"import", "2000-05-13.txt"}, io), status::kOk);
        // These are Qt's permission flags, in hexadecimal and not in the octal of chmod: 0x0070 is
        // the group and 0x0007 the others. Nothing may be open to either.
        QCOMPARE(QFileInfo(dir.path() + "/data").permissions() & 0x0077, 0);
        QVERIFY(openEntryFile(DiaryFixture::readBytes(dir.path() + "/data/000513.dia"), 0));
    }

    void importAskedPasswordsMustAgree() {
        DiaryFixture d;
        DiaryFixture::writeBytes(d.path("2000-05-13.txt"), "x");
        FakeToolIo io(d.root.path());
        // Two different answers end the run as a usage error, before any day is written.
        io.answers = {"12", "21"};
        QCOMPARE(d.run(io, {"import", "2000-05-13.txt"}), status::kUsage);
        QCOMPARE(QDir(d.path("data")).entryList(QDir::Files), QStringList());
    }

    void repassword_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("underNew");  // the days that end under the new password
        QTest::addColumn<QString>("outPart");
        QTest::addColumn<int>("exitStatus");
        const QStringList untouched;
        // Three of the five days are under 11 or 22. 000516.dia already has the new password and
        // is not counted; 000515.dia is under 99, which nobody gave, so even a dry run ends as
        // kIncomplete.
        QTest::newRow("a dry run changes nothing")
            << QStringList{} << untouched << "新しいパスワードに変える日: 3日"
            << status::kIncomplete;
        QTest::newRow("--apply changes the days under an old password")
            << QStringList{"--apply"} << QStringList{"991231.dia", "000513.dia", "000514.DIA"}
            << "新しいパスワードに変えた日: 3日" << status::kIncomplete;
        // Both ends belong to the range: 2000-05-13 is changed and 2000-05-14 is not. The day
        // under 99 lies outside it, so the result is kOk. The two options also cover both ways of
        // giving a value, with a space and with =.
        QTest::newRow("--since and --until limit the days")
            << QStringList{"--apply", "--since", "2000-01-01", "--until=2000-05-13"}
            << QStringList{"000513.dia"} << "変えた日: 1日" << status::kOk;
        QTest::newRow("a range without the other password's day is whole")
            << QStringList{"--apply", "--until", "1999-12-31"} << QStringList{"991231.dia"}
            << "変えた日: 1日" << status::kOk;
        QTest::newRow("a range that ends before it starts")
            << QStringList{"--apply", "--since", "2000-05-14", "--until", "2000-05-13"} << untouched
            << QString() << status::kUsage;
        QTest::newRow("a date that is no date") << QStringList{"--apply", "--since", "2000-02-30"}
                                                << untouched << QString() << status::kUsage;
        // The two-digit names end at 2078-12-31, so the very next day is refused.
        QTest::newRow("a date the diary cannot hold")
            << QStringList{"--apply", "--until", "2079-01-01"} << untouched << QString()
            << status::kUsage;
    }
    void repassword() {
        QFETCH(QStringList, options);
        QFETCH(QStringList, underNew);
        QFETCH(QString, outPart);
        QFETCH(int, exitStatus);
        DiaryFixture d;
        d.writeDay("991231.dia", 11, "年末");
        d.writeDay("000513.dia", 22, "二つ目の古いパスワード");
        d.writeDay("000514.DIA", 11, "大文字の名前");
        d.writeDay("000515.dia", 99, "別のパスワード");
        d.writeDay("000516.dia", 5, "既に新しい");
        DiaryFixture::writeBytes(d.path("old"), "11\n22\n");
        DiaryFixture::writeBytes(d.path("new"), "5\n");
        const auto before = d.snapshot();
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, QStringList{"repassword", "--password-file", "old",
                                       "--new-password-file", "new"} +
                               options),
                 exitStatus);
        if (!outPart.isEmpty()) QVERIFY2(io.outText().contains(outPart), qPrintable(io.outText()));
        const QMap<QString, QPair<int, QString>> days{
            {"991231.dia", {11, "年末"}},         {"000513.dia", {22, "二つ目の古いパスワード"}},
            {"000514.DIA", {11, "大文字の名前"}}, {"000515.dia", {99, "別のパスワード"}},
            {"000516.dia", {5, "既に新しい"}},
        };
        for (auto it = days.cbegin(); it != days.cend(); ++it) {
            // A changed day must open under 5 and the others under the password they were written
            // with. 000516.dia expects 5 either way. The text is compared in both cases, so a
            // change that damages an entry is caught too.
            const int expected = underNew.contains(it.key()) ? 5 : it.value().first;
            QCOMPARE(d.readDay(it.key(), expected), it.value().second);
        }
        // Covers the dry run and the usage errors: not a byte of the folder may differ, which is
        // stricter than the entries still being readable.
        if (underNew.isEmpty()) QCOMPARE(d.snapshot(), before);
        // No second spelling is written beside a day's file, nothing is left behind.
        QCOMPARE(QDir(d.path("data")).entryList(QDir::Files | QDir::Hidden).size(), 5);
        if (exitStatus == status::kIncomplete && options.size() < 2)
            QVERIFY(io.errText().contains("2000/05/15"));
    }

    // Only the password changes: the entry's bytes come out exactly as they went in, also a
    // character that Shift-JIS spells two ways (NEC's and IBM's small roman numeral one).
    void repasswordKeepsTheEntryBytes() {
        DiaryFixture d;
        // The literal is split because a hexadecimal escape runs on over every hex digit: in
        // "\xEFa" the a would be taken into it. The lone CR and lone LF would not survive a pass
        // that evens out line breaks.
        const QByteArray text = QByteArray("\xEE\xEF") + "a\rb\nc";
        // The record is written from its raw bytes, since going through a text would already have
        // settled on one spelling of the character.
        d.writeRecord("000513.dia", 3, passwordField(3) + text + "\r\n");
        DiaryFixture::writeBytes(d.path("old"), "3");
        DiaryFixture::writeBytes(d.path("new"), "4");
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"repassword", "--apply", "--password-file", "old",
                            "--new-password-file", "new"}),
                 status::kOk);
        // The whole deciphered record is compared, so just the password field at its start may
        // differ from what was written.
        QCOMPARE(decipher(DiaryFixture::readBytes(d.dayPath("000513.dia")), 4,
                          tablesSetUpOnce().DEC_TABLE),
                 passwordField(4) + text + "\r\n");
    }

    void repasswordAsksTheNewPasswordTwice() {
        DiaryFixture d;
        d.writeDay("000513.dia", 1, "日記");
        FakeToolIo io(d.root.path());
        // The old password comes first, then the new one twice. 2 and 3 disagree, so the run stops
        // and the day keeps password 1.
        io.answers = {"1", "2", "3"};
        QCOMPARE(d.run(io, {"repassword", "--apply"}), status::kUsage);
        QCOMPARE(d.readDay("000513.dia", 1), QString("日記"));
        FakeToolIo again(d.root.path());
        // 2 and 002 agree, because the two answers are compared as numbers and not as typed.
        again.answers = {"1", "2", "002"};
        QCOMPARE(d.run(again, {"repassword", "--apply"}), status::kOk);
        QCOMPARE(d.readDay("000513.dia", 2), QString("日記"));
    }

    // A full disk stops the change at the day being written, which keeps its old file.
    void repasswordOnAFullDisk() {
        DiaryFixture d;
        d.writeDay("000513.dia", 1, "短い");
        // Each 長 takes two bytes in Shift-JIS, so this day needs at least 4000 bytes and cannot be
        // written under the limit of 1024, while the short days on either side can.
        d.writeDay("000514.dia", 1, QString(2000, u'長'));
        d.writeDay("000515.dia", 1, "短い");
        DiaryFixture::writeBytes(d.path("old"), "1");
        DiaryFixture::writeBytes(d.path("new"), "2");
        const QByteArray longBefore = DiaryFixture::readBytes(d.dayPath("000514.dia"));
        FakeToolIo io(d.root.path());
        {
            const FileSizeLimit limit(1024);
            QCOMPARE(d.run(io, {"repassword", "--apply", "--password-file", "old",
                                "--new-password-file", "new"}),
                     status::kWriteFailed);
        }
        // The days are changed from the oldest on, and the run stops at the first failure. The
        // first day stays under the new password, the second keeps its old bytes and the third is
        // still under 1.
        QCOMPARE(d.readDay("000513.dia", 2), QString("短い"));
        QCOMPARE(DiaryFixture::readBytes(d.dayPath("000514.dia")), longBefore);
        QCOMPARE(d.readDay("000515.dia", 1), QString("短い"));
        QVERIFY(io.errText().contains("2000/05/14"));
        // The counts say what was done: one day changed, the failed one and the one after not.
        QVERIFY2(io.outText().contains(QStringLiteral("新しいパスワードに変えた日: 1日\n")),
                 qPrintable(io.outText()));
        QVERIFY2(io.outText().contains(QStringLiteral("残りの 2日は変更していません。\n")),
                 qPrintable(io.outText()));
        // Three files, as before: the half-written replacement of the long day must not stay
        // behind.
        QCOMPARE(QDir(d.path("data")).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // While the window holds the diary's lock, nothing that writes may run; reading may.
    void writingCommandsRefuseALockedDiary_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("exitStatus");
        QTest::newRow("import") << QStringList{"import", "--password-file", "pw", "2000-05-14.txt"}
                                << status::kDiaryInUse;
        QTest::newRow("repassword --apply")
            << QStringList{"repassword",          "--apply", "--password-file", "pw",
                           "--new-password-file", "pw2"}
            << status::kDiaryInUse;
        // Without --apply the same command needs no lock. The day is under 1, the password in pw,
        // so nothing is left out and the status is kOk.
        QTest::newRow("a dry run only reads")
            << QStringList{"repassword", "--password-file", "pw", "--new-password-file", "pw2"}
            << status::kOk;
        QTest::newRow("search only reads")
            << QStringList{"search", "--password-file", "pw", "日"} << status::kOk;
    }
    void writingCommandsRefuseALockedDiary() {
        QFETCH(QStringList, words);
        QFETCH(int, exitStatus);
        DiaryFixture d;
        d.writeDay("000513.dia", 1, "日記");
        DiaryFixture::writeBytes(d.path("2000-05-14.txt"), "新しい");
        DiaryFixture::writeBytes(d.path("pw"), "1");
        DiaryFixture::writeBytes(d.path("pw2"), "2");
        // Plays the part of the open window. It is a local object that stays in scope until the
        // test returns, so the lock is held during the whole run.
        DiaryLock window(d.path("data"));
        QCOMPARE(window.acquire(), DiaryLock::Outcome::Acquired);
        // Taken once the lock is held, so whatever taking it does to the folder is in both
        // snapshots and does not count as a change by the tool.
        const auto before = d.snapshot();
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, words), exitStatus);
        QCOMPARE(d.snapshot(), before);
        // The message has to name the data folder, so the user can tell which diary is in use.
        if (exitStatus == status::kDiaryInUse) QVERIFY(io.errText().contains(d.path("data")));
    }

    // The tool holds the lock while it writes and lets it go when it is done.
    void theLockIsFreeAfterAWrite() {
        DiaryFixture d;
        DiaryFixture::writeBytes(d.path("2000-05-14.txt"), "新しい");
        DiaryFixture::writeBytes(d.path("pw"), "1");
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"import", "--password-file", "pw", "2000-05-14.txt"}), status::kOk);
        // The tool ran inside this process, which goes on living, so the end of a process cannot
        // have released the lock: the tool must have let go of it itself.
        DiaryLock window(d.path("data"));
        QCOMPARE(window.acquire(), DiaryLock::Outcome::Acquired);
    }
};

QTEST_GUILESS_MAIN(TestToolWriting)
#include "test_tool_writing.moc"
