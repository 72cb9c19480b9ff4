// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "common/leading_number.h"
#include "storage/day_entries.h"
#include "storage/day_entry_texts.h"
#include "support/entry_file.h"
#include "support/file_contents.h"
#include "support/windowless_diary.h"

using namespace velmora;

namespace {

// One diary in a temporary working directory, driven without a window.
struct Diary : velmora::testing::TemporaryDiary {
    explicit Diary(QDate day = {2000, 5, 13}) : TemporaryDiary(day) {
        // What the password box's change handler does in the window.
        controls.onText2Change = [this](const QString& t) { state.PASS_NO = passwordNumber(t); };
    }
    QString path(const QString& name = "000513.dia") const { return dataPath(name); }
    QByteArray fileBytes(const QString& name = "000513.dia") const {
        return velmora::testing::readFile(path(name));
    }
    void writeEntry(const QString& text, qint32 pass, const QString& name = "000513.dia") {
        testing::writeEntryFile(path(name), text, pass);
    }
    void typePassword(const QString& t) { controls.Text2_setText(t); }
};

}  // namespace

class TestDayEntries final : public QObject {
    Q_OBJECT
private slots:
    void dateToFile_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("dataFile");
        QTest::addColumn<QString>("label");
        QTest::newRow("2000-05-13") << QDate(2000, 5, 13) << "DATA\\000513.dia"
                                    << "2000/05/13";
        QTest::newRow("1999-12-31") << QDate(1999, 12, 31) << "DATA\\991231.dia"
                                    << "1999/12/31";
        QTest::newRow("1979-01-01") << QDate(1979, 1, 1) << "DATA\\790101.dia"
                                    << "1979/01/01";
        QTest::newRow("2078-12-31") << QDate(2078, 12, 31) << "DATA\\781231.dia"
                                    << "2078/12/31";
        QTest::newRow("1978 reads as 2078") << QDate(1978, 1, 1) << "DATA\\780101.dia"
                                            << "2078/01/01";
        QTest::newRow("1950 shares 2050's file") << QDate(1950, 1, 1) << "DATA\\500101.dia"
                                                 << "2050/01/01";
    }
    void dateToFile() {
        QFETCH(QDate, date);
        QFETCH(QString, dataFile);
        QFETCH(QString, label);
        Diary d(date);
        QCOMPARE(d.state.DATA_FILE, dataFile);
        QCOMPARE(d.controls.label6, label);
    }

    void saveThenLoadGivesTheEntryBack() {
        Diary d;
        d.typePassword("4321");
        d.controls.text1 = QStringLiteral("今日は晴れ。\r\n散歩した。\r\n");
        QVERIFY(d.entries.DATA_SAVE());
        QCOMPARE(d.fileBytes(), testing::entryFile(d.controls.text1, 4321));
        QCOMPARE(d.controls.label5History, (QStringList{texts::kSaving, QString()}));
        QCOMPARE(d.platform.pumps, 1);

        d.controls.text1.clear();
        QCOMPARE(d.entries.DATA_LOAD(), DayEntries::LoadOutcome::Shown);
        QCOMPARE(d.controls.text1, QStringLiteral("今日は晴れ。\r\n散歩した。\r\n"));
        QCOMPARE(d.controls.label4, QString("3"));
        QCOMPARE(d.platform.count("prompt"), 0);  // the box holds the password
        QCOMPARE(d.controls.label5, QString());
    }

    void emptyEntryRemovesItsDaysFile() {
        Diary d;
        d.writeEntry("old", 0);
        d.controls.text1.clear();
        QVERIFY(d.entries.DATA_SAVE());
        QVERIFY(!QFileInfo::exists(d.path()));
        QCOMPARE(d.controls.label5History, QStringList());  // nothing to show for a delete

        d.controls.label4 = "7";
        QCOMPARE(d.entries.DATA_LOAD(), DayEntries::LoadOutcome::NoFile);
        QCOMPARE(d.controls.label4, QString("1"));
        QCOMPARE(d.platform.shown.size(), 0);
    }

    // Loading with an empty password box asks; the answer's first 8 characters count.
    void promptAnswers_data() {
        QTest::addColumn<qint32>("savedWith");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<bool>("opens");
        QTest::newRow("right") << 1234 << "1234"
                               << "1234" << true;
        QTest::newRow("leading zeros") << 1234 << "00001234"
                                       << "1234" << true;
        QTest::newRow("ninth character ignored") << 12345678 << "123456789"
                                                 << "12345678" << true;
        QTest::newRow("minus sign ignored") << 1234 << "-1234"
                                            << "1234" << true;
        QTest::newRow("empty answer opens an entry saved without password") << 0 << ""
                                                                            << "" << true;
        QTest::newRow("letters count as no password") << 0 << "abc"
                                                      << "" << true;
        QTest::newRow("wrong") << 1234 << "4321"
                               << "4321" << false;
        QTest::newRow("cancelled") << 1234 << ""
                                   << "" << false;
    }
    void promptAnswers() {
        QFETCH(qint32, savedWith);
        QFETCH(QString, answer);
        QFETCH(QString, boxAfter);
        QFETCH(bool, opens);
        Diary d;
        d.writeEntry("secret", savedWith);
        d.platform.promptAnswers << answer;
        d.controls.text1 = "on screen";
        const auto outcome = d.entries.DATA_LOAD();

        QCOMPARE(d.platform.shown.first().kind, QString("prompt"));
        QCOMPARE(d.platform.shown.first().text, texts::kPasswordPrompt);
        QCOMPARE(d.platform.shown.first().title, texts::kPasswordPromptTitle);
        QCOMPARE(d.controls.text2, boxAfter);
        if (opens) {
            QCOMPARE(outcome, DayEntries::LoadOutcome::Shown);
            QCOMPARE(d.controls.text1, QString("secret"));
            QCOMPARE(d.platform.ends, 0);
        } else {
            QCOMPARE(outcome, DayEntries::LoadOutcome::Ended);
            QCOMPARE(d.platform.shown.last().text, texts::kWrongPassword);
            QCOMPARE(d.platform.shown.last().title, texts::kWrongPasswordTitle);
            QCOMPARE(d.platform.ends, 1);
            QCOMPARE(d.controls.text1, QString("on screen"));  // nothing garbled is shown
        }
    }

    // The prompt comes when the password box is empty, not whenever the password is 0: letters
    // in the box give the password 0 but are an answer already.
    void promptComesOnlyForAnEmptyBox_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("prompts");
        QTest::newRow("empty box") << "" << 1;
        QTest::newRow("letters only") << "abc" << 0;
        QTest::newRow("zero typed") << "0" << 0;
    }
    void promptComesOnlyForAnEmptyBox() {
        QFETCH(QString, box);
        QFETCH(int, prompts);
        Diary d;
        d.writeEntry("saved without a password", 0);
        d.typePassword(box);
        QCOMPARE(d.state.PASS_NO, 0);
        d.platform.promptAnswers << "";
        QCOMPARE(d.entries.DATA_LOAD(), DayEntries::LoadOutcome::Shown);
        QCOMPARE(d.platform.count("prompt"), prompts);
        QCOMPARE(d.controls.text2, box);
        QCOMPARE(d.controls.text1, QString("saved without a password"));
    }

    void negativePasswordSavedEntryOpensAgain() {
        // "-5" typed in the box is the password 5 everywhere, so the prompt's answer opens it.
        Diary d;
        d.typePassword("-5");
        d.controls.text1 = "x";
        QVERIFY(d.entries.DATA_SAVE());
        Diary again;
        QFile::copy(d.path(), again.path());
        again.platform.promptAnswers << "-5";
        QCOMPARE(again.entries.DATA_LOAD(), DayEntries::LoadOutcome::Shown);
        QCOMPARE(again.controls.text1, QString("x"));
    }

    // A file that fails the password test ends the program as a wrong password, unless it holds
    // characters that no entry file holds: then it is damaged, named, and the run goes on.
    void failedPasswordTestEndsUnlessTheFileIsDamaged_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("zero length") << QByteArray() << false;
        QTest::newRow("too short for a field") << QByteArray("4242") << false;
        QTest::newRow("saved with another password") << *entryFileContent(u"entry", 2) << false;
        QTest::newRow("not hex") << QByteArray("hello world, this is not an entry") << true;
        QTest::newRow("NUL bytes") << QByteArray(16, '\0') << true;
    }
    void failedPasswordTestEndsUnlessTheFileIsDamaged() {
        QFETCH(QByteArray, content);
        QFETCH(bool, damaged);
        Diary d;
        QFile f(d.path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        d.typePassword("1");
        const auto outcome = d.entries.DATA_LOAD();
        QCOMPARE(d.platform.count("message"), 1);
        if (damaged) {
            QCOMPARE(outcome, DayEntries::LoadOutcome::Damaged);
            QCOMPARE(d.platform.ends, 0);
            QVERIFY(d.platform.shown.last().text.contains(QDir::toNativeSeparators(d.path())));
        } else {
            QCOMPARE(outcome, DayEntries::LoadOutcome::Ended);
            QCOMPARE(d.platform.ends, 1);
            QCOMPARE(d.platform.shown.last().text, texts::kWrongPassword);
        }
    }

    // The day's file is opened once: what is read after the prompt and the event pump is the file
    // that was checked before them, whatever took its name meanwhile.
    void fileCheckedIsTheFileRead_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("removed") << "removed";
        QTest::newRow("replaced by another entry") << "replaced";
        QTest::newRow("replaced by a folder") << "folder";
    }
    void fileCheckedIsTheFileRead() {
        QFETCH(QString, meanwhile);
        Diary d;
        d.writeEntry("the entry checked", 7);
        d.writeEntry("another entry", 8, "other.dia");
        d.platform.promptAnswers << "7";
        d.platform.onPump = [&] {
            QVERIFY(QFile::remove(d.path()));
            if (meanwhile == "replaced") QVERIFY(QFile::rename(d.path("other.dia"), d.path()));
            if (meanwhile == "folder") QVERIFY(QDir().mkdir(d.path()));
        };
        QCOMPARE(d.entries.DATA_LOAD(), DayEntries::LoadOutcome::Shown);
        QCOMPARE(d.controls.text1, QString("the entry checked"));
        QCOMPARE(d.platform.count("message"), 0);
    }

    // A long file, whose code page is read through the table of exact readings, loads as a
    // short one does: shown, refused for a wrong password, or named as damaged. A password
    // typed into its box during the load's event pump is the one the file is read with.
    void longFileLoadsAsAShortOneDoes_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("file");        // an entry, or bytes that are none
        QTest::addColumn<QString>("duringPump");  // the password typed into its box then
        QTest::addColumn<int>("outcome");
        using O = DayEntries::LoadOutcome;
        for (int bytes : {4 << 10, 200 << 10}) {
            const QByteArray size = bytes > 4096 ? "long" : "short";
            QTest::newRow(size + ", shown") << bytes << "entry"
                                            << "" << int(O::Shown);
            QTest::newRow(size + ", wrong password") << bytes << "entry"
                                                     << "5" << int(O::Ended);
            QTest::newRow(size + ", password typed in the pump") << bytes << "entry"
                                                                 << "7" << int(O::Shown);
            QTest::newRow(size + ", damaged") << bytes << "damaged"
                                              << "" << int(O::Damaged);
        }
    }
    void longFileLoadsAsAShortOneDoes() {
        QFETCH(int, bytes);
        QFETCH(QString, file);
        QFETCH(QString, duringPump);
        QFETCH(int, outcome);
        Diary d;
        QString text;
        for (int line = 0; text.size() < bytes / 2; ++line)
            text += QStringLiteral("%1 日目の日記、ascii too\r\n").arg(line);
        if (file == "entry") {
            d.writeEntry(text, 7);
        } else {
            QFile damaged(d.path());
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            QByteArray bytesOf(bytes, 'x');
            for (int i = 0; i < bytes; i += 97) bytesOf[i] = char(i & 0xFF);
            QCOMPARE(damaged.write(bytesOf), qint64(bytes));
        }
        d.typePassword(duringPump == "7" ? "6" : "7");
        int pumps = 0;
        d.platform.onPump = [&] {
            ++pumps;
            if (!duringPump.isEmpty()) d.typePassword(duringPump);
        };
        d.controls.text1 = "on screen";
        QCOMPARE(int(d.entries.DATA_LOAD()), outcome);
        QCOMPARE(pumps, 1);
        QCOMPARE(d.controls.label5, QString());
        switch (DayEntries::LoadOutcome(outcome)) {
            case DayEntries::LoadOutcome::Shown:
                QCOMPARE(d.controls.text1, text);
                QCOMPARE(d.platform.count("message"), 0);
                break;
            case DayEntries::LoadOutcome::Ended:
                QCOMPARE(d.platform.shown.last().text, texts::kWrongPassword);
                QCOMPARE(d.platform.ends, 1);
                QCOMPARE(d.controls.text1, QString("on screen"));
                break;
            default:
                QCOMPARE(d.platform.shown.last().title, texts::kLoadErrorTitle);
                QCOMPARE(d.platform.ends, 0);
                break;
        }
    }

    void unreadableFileIsReportedAndNeverOverwritten() {
        Diary d;
        QVERIFY(QDir(d.dir.path()).mkpath("data/000513.dia/inside"));
        d.typePassword("1");
        QCOMPARE(d.entries.DATA_LOAD(), DayEntries::LoadOutcome::Unreadable);
        QCOMPARE(d.platform.shown.last().title, texts::kLoadErrorTitle);
        QVERIFY(d.platform.shown.last().text.contains(QDir::toNativeSeparators(d.path())));
        QCOMPARE(d.controls.label5, QString());

        d.controls.text1.clear();  // an empty box must not delete what was never shown
        QVERIFY(d.entries.DATA_SAVE());
        QVERIFY(QFileInfo(d.path()).isDir());

        d.controls.text1 = "typed later";
        QVERIFY(!d.entries.DATA_SAVE());
        QCOMPARE(d.platform.shown.last().title, texts::kSaveErrorTitle);
        QVERIFY(QFileInfo::exists(d.path() + "/inside"));
    }

    void failedSaveIsReportedNotSucceeded() {
        Diary d;
        QDir(d.dir.path()).rmdir("data");
        QFile plain(d.dir.path() + "/data");
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        d.controls.text1 = "keep me";
        QVERIFY(!d.entries.DATA_SAVE());
        QCOMPARE(d.platform.count("message"), 1);
        QCOMPARE(d.platform.shown.last().title, texts::kSaveErrorTitle);
        QVERIFY(d.platform.shown.last().text.contains(QDir::toNativeSeparators(d.path())));
        QCOMPARE(d.controls.text1, QString("keep me"));
        QCOMPARE(d.controls.label5, QString());
    }

    void failedDeleteIsReported() {
        Diary d;
        QVERIFY(QDir(d.dir.path()).mkpath("data/000513.dia/inside"));
        d.controls.text1.clear();
        QVERIFY(!d.entries.DATA_SAVE());
        QCOMPARE(d.platform.count("message"), 1);
        QVERIFY(QFileInfo(d.path()).isDir());
    }

    // A character with no Shift-JIS form, or one that would be read back together with the
    // half character before it as another character: the save is refused and names it.
    void unencodableCharacterIsRefusedNotDropped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("no Shift-JIS form") << QStringLiteral("晴れ😀") << QStringLiteral("😀");
        QTest::newRow("letter after half a character")
            << QStringLiteral("晴れ\u2893a") << QStringLiteral("\u2893a");
    }
    void unencodableCharacterIsRefusedNotDropped() {
        QFETCH(QString, text);
        QFETCH(QString, named);
        Diary d;
        d.writeEntry("old entry", 0);
        d.controls.text1 = text;
        QVERIFY(!d.entries.DATA_SAVE());
        QVERIFY2(d.platform.shown.last().text.contains(named),
                 qPrintable(d.platform.shown.last().text));
        QVERIFY2(d.platform.shown.last().text.contains(QDir::toNativeSeparators(d.path())),
                 qPrintable(d.platform.shown.last().text));
        QCOMPARE(d.fileBytes(), testing::entryFile(QStringLiteral("old entry"), 0));
        QCOMPARE(d.controls.label5, QString());
    }

    // A save that finds the box as it was loaded or last saved writes nothing; one that must
    // write (another password, another text, an emptied box) still does.
    void untouchedBoxIsWrittenOnlyWhereItMust_data() {
        QTest::addColumn<QString>("typed");     // the box's text before the save; "=" keeps it
        QTest::addColumn<QString>("password");  // the password box's before the save
        QTest::addColumn<QString>("saved");     // the entry the day's file holds after it
        QTest::addColumn<qint32>("savedWith");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("untouched") << "="
                                   << "1111"
                                   << "日記" << 1111 << false;
        QTest::newRow("typed back to the same") << "日記"
                                                << "1111"
                                                << "日記" << 1111 << false;
        QTest::newRow("typed") << "日記です"
                               << "1111"
                               << "日記です" << 1111 << true;
        QTest::newRow("another password") << "="
                                          << "2222"
                                          << "日記" << 2222 << true;
        QTest::newRow("emptied") << ""
                                 << "1111"
                                 << "" << 0 << true;
    }
    void untouchedBoxIsWrittenOnlyWhereItMust() {
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(QString, saved);
        QFETCH(qint32, savedWith);
        QFETCH(bool, rewritten);
        Diary d;
        d.writeEntry("日記", 1111);
        // Dated long ago: a rewrite shows in the file's time.
        const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6));
        {
            QFile file(d.path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
        d.typePassword("1111");
        QCOMPARE(d.entries.DATA_LOAD(), DayEntries::LoadOutcome::Shown);
        // Both saves: the first after the load, the second after the first save.
        for (int save = 0; save < 2; ++save) {
            if (typed != "=") {
                // Typed as in the box: through another text first.
                d.controls.text1 = typed + u'?';
                d.controls.Text1_changes();
                d.controls.text1 = typed;
            }
            d.typePassword(password);
            QVERIFY(d.entries.DATA_SAVE());
        }
        if (saved.isEmpty()) {
            QVERIFY(!QFileInfo::exists(d.path()));
            return;
        }
        QCOMPARE(QFileInfo(d.path()).lastModified() != longAgo, rewritten);
        QCOMPARE(openEntryFile(d.fileBytes(), savedWith), std::optional<QString>(saved));
    }

    // The box is read as the save begins; what comes in during its event pump is a change of
    // its own, which the next save writes.
    void textThatArrivesDuringASaveIsSavedNext() {
        Diary d;
        d.typePassword("1111");
        d.writeEntry("a", 1111);
        QCOMPARE(d.entries.DATA_LOAD(), DayEntries::LoadOutcome::Shown);
        d.controls.text1 = "ab";
        d.platform.onPump = [&] { d.controls.text1 = "abc"; };
        QVERIFY(d.entries.DATA_SAVE());
        QCOMPARE(openEntryFile(d.fileBytes(), 1111), std::optional<QString>("ab"));
        d.platform.onPump = nullptr;
        QVERIFY(d.entries.DATA_SAVE());
        QCOMPARE(openEntryFile(d.fileBytes(), 1111), std::optional<QString>("abc"));
    }

    void daySavedUnderTheNewPasswordAfterTheBoxChanged() {
        Diary d;
        d.typePassword("1111");
        d.typePassword("2222");
        d.controls.text1 = "x";
        QVERIFY(d.entries.DATA_SAVE());
        QVERIFY(openEntryFile(d.fileBytes(), 2222));
        QVERIFY(!openEntryFile(d.fileBytes(), 1111));
        // Emptying the box saves with the field 00000000 and asks again on the next load.
        d.typePassword("");
        QVERIFY(d.entries.DATA_SAVE());
        QCOMPARE(d.state.PASS_NO, 0);
        d.platform.promptAnswers << "";
        QCOMPARE(d.entries.DATA_LOAD(), DayEntries::LoadOutcome::Shown);
        QCOMPARE(d.platform.count("prompt"), 1);
    }
};

QTEST_APPLESS_MAIN(TestDayEntries)
#include "test_day_entries.moc"
