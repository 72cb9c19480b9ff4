// SPDX-License-Identifier: GPL-3.0-or-later
// Startup, closing and the settings file, through the real window.

#include <malloc.h>
#include <cstddef>
#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own count (sanitizer/allocator_interface.h, which GCC does not install).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "storage/entry_codec.h"
#include "window/entry_text_box.h"
#include "window/exit_codes.h"
#include "window_diary.h"

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::testing::WindowDiary;

namespace {

// The bytes the program holds allocated now; AddressSanitizer's allocator keeps its own count,
// which mallinfo2() does not see.
qint64 allocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<qint64>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<qint64>(mallinfo2().uordblks);
#endif
}

}  // namespace

// The tests follow the diary from its start to its close, with the clock at 13 May 2000 unless a
// test names another. diary.start() leaves the window hidden; startShown() serves the tests that
// need it on screen, such as those that type into it.
class TestForm1Startup final : public QObject {
    Q_OBJECT
private slots:
    // A long entry shown at startup is laid out only as far as the screen shows it, as one shown
    // by a change of day is: put into the box before the box had its size, Qt kept a layout for
    // every one of its lines for the whole run, several times the entry's own size.
    void longEntryAtStartupTakesNoMoreThanAfterADayChange() {
        // Nine characters and CR LF, 60,000 times, make 660,000 UTF-16 units; the x gives the last
        // line some text. The entry has to be this long for a layout kept per line to stand out:
        // the difference allowed below is 4 MiB, about 70 bytes a line, against the 250 or more of
        // a layout.
        const QString entry = QStringLiteral("きょうの日記、一行\r\n").repeated(60'000) + u'x';
        // Returns how many more bytes are held once the entry is in the box, or -1 if the start
        // failed or the box has other text; QVERIFY cannot be used in a lambda that returns a
        // value. The diary is local, so it is gone before the next measurement. Entry and password
        // are the same in both runs, and only the way the day is opened differs.
        auto heldFor = [&](const QString& dayFile, QDate clicked) -> qint64 {
            WindowDiary diary;
            diary.makeDataFolder();
            diary.writeEntry(dayFile, entry, 42);
            diary.platform.promptAnswers = {"42"};
            const qint64 before = allocatedBytes();
            if (!diary.startShown()) return -1;
            if (clicked.isValid()) diary.clickDate(clicked);
            // Lets events run for a while, so that layout work done after the load is counted as
            // well.
            QTest::qWait(20);
            if (diary.form->Text1_text() != entry) return -1;
            return allocatedBytes() - before;
        };
        const qint64 atStartup = heldFor("000513.dia", {});
        const qint64 afterClick = heldFor("000514.dia", {2000, 5, 14});
        // Rules out the -1 of a failed run: as atStartup it would pass the comparison below.
        QVERIFY(atStartup > 0 && afterClick > 0);
        // A layout for each line is more than 250 bytes, 15 MB for these.
        QVERIFY2(atStartup < afterClick + (4 << 20),
                 qPrintable(QStringLiteral("%1 vs %2 bytes").arg(atStartup).arg(afterClick)));
    }

    void firstStartMakesTheDataFolder() {
        WindowDiary diary;
        QVERIFY(diary.start());

        QCOMPARE(diary.platform.shown.size(), 1);
        QCOMPARE(diary.platform.shown[0].kind, QStringLiteral("message"));
        QCOMPARE(diary.platform.shown[0].text,
                 QStringLiteral("データ用フォルダがありません。\r\nフォルダを作成します"));
        QCOMPARE(diary.platform.shown[0].title, QStringLiteral("フォルダが見つかりません"));
        const QFileInfo data(diary.path("data"));
        QVERIFY(data.isDir());
        // None of the four bits may be set, so the folder gives its group and others no right to
        // read or write.
        QCOMPARE(data.permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());

        // There is no file for the day and so no password to ask for. The empty box still counts
        // as one line in Label4.
        QCOMPARE(diary.platform.count("prompt"), 0);
        QCOMPARE(diary.control<QLabel>("Label4")->text(), QStringLiteral("1"));
        QCOMPARE(diary.control<QLabel>("Label6")->text(), QStringLiteral("2000/05/13"));
        QCOMPARE(diary.calendar()->selectedDate(), QDate(2000, 5, 13));
        QCOMPARE(diary.form->state().DATA_FILE, QStringLiteral("DATA\\000513.dia"));
        QVERIFY(diary.control<EntryTextBox>("Text1")->toPlainText().isEmpty());
        QVERIFY(!diary.form->isVisible());  // showing is the caller's step after a good start
    }

    void existingFolderOfAnyCaseIsUsed() {
        WindowDiary diary;
        // Spelt neither data nor DATA, so the folder is found only if case is ignored. The last
        // check looks for a second folder made beside it, and needs a file system that tells case
        // apart.
        QDir(diary.dir.path()).mkdir("Data");
        QVERIFY(diary.start());
        QCOMPARE(diary.platform.shown.size(), 0);
        QVERIFY(!diary.exists("data"));
    }

    void unusableDataFolderEndsTheStart_data() {
        QTest::addColumn<bool>("plainFile");
        QTest::newRow("a plain file named data") << true;
        QTest::newRow("a folder that cannot be made") << false;
    }
    void unusableDataFolderEndsTheStart() {
        QFETCH(bool, plainFile);
        WindowDiary diary;
        QString workingDir = diary.dir.path();
        if (plainFile) {
            diary.writeFile("DATA", "not a folder");
        } else {
            // A working directory that is itself a file: nothing can be created inside it.
            diary.writeFile("file", "");
            workingDir = diary.path("file");
        }
        // Made directly and not by diary.start(), because in the second row the working directory
        // is not the diary's own folder but a plain file in it.
        Form1 form(diary.platform, workingDir);
        QVERIFY(!form.Form_Load());
        QCOMPARE(form.exitCode(), exit_codes::kDataFolderUnusable);
        const auto& last = diary.platform.shown.last();
        QCOMPARE(last.title, QStringLiteral("データ用フォルダを使えません"));
        QVERIFY2(last.text.contains(QDir::toNativeSeparators(workingDir)), qPrintable(last.text));
        QCOMPARE(diary.platform.count("prompt"), 0);
        QVERIFY(!QFileInfo::exists(diary.path("velmora.ini")));
    }

    // The answer is cut to eight characters and read as a number: 123456789 counts as 12345678,
    // 001234 as 1234 and an empty answer as 0. So an empty answer opens an entry saved with 0,
    // while a cancelled prompt, scripted here as an empty answer too, fails against 1234.
    void todaysEntryAsksBeforeTheWindowShows_data() {
        QTest::addColumn<qint32>("savedWith");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("right password") << 1234 << "1234" << true;
        QTest::newRow("right password with leading zeros") << 1234 << "001234" << true;
        QTest::newRow("only the first eight characters count") << 12345678 << "123456789" << true;
        QTest::newRow("no password, empty answer") << 0 << "" << true;
        QTest::newRow("wrong password") << 1234 << "4321" << false;
        QTest::newRow("cancelled prompt") << 1234 << "" << false;
    }
    void todaysEntryAsksBeforeTheWindowShows() {
        QFETCH(qint32, savedWith);
        QFETCH(QString, answer);
        QFETCH(bool, opens);
        WindowDiary diary;
        diary.makeDataFolder();
        const QString entry = QStringLiteral("晴れ。\r\n散歩に出た。");
        diary.writeEntry("000513.dia", entry, savedWith);
        const QByteArray before = diary.bytes("data/000513.dia");
        // The font size differs from the default 9, so FONT_SIZE tells afterwards whether the
        // settings were applied: 12 after a right password, 9 after a wrong one.
        diary.writeFile("velmora.ini", " 12\r\n 10500\r\n 7800\r\n");
        diary.platform.promptAnswers = {answer};

        QCOMPARE(diary.start(), opens);
        QCOMPARE(diary.platform.count("prompt"), 1);
        QCOMPARE(diary.platform.shown[0].text, QStringLiteral("パスワードを入力してください"));
        QCOMPARE(diary.platform.shown[0].title, QStringLiteral("パスワード"));
        QVERIFY(!diary.form->isVisible());
        auto* text1 = diary.control<EntryTextBox>("Text1");
        if (opens) {
            QCOMPARE(text1->crlfText(), entry);
            QCOMPARE(diary.control<QLabel>("Label4")->text(), QStringLiteral("2"));
            QCOMPARE(diary.form->state().PASS_NO, savedWith);
            // Password 0 stands for none and is shown as an empty field, not as the digit 0.
            QCOMPARE(diary.control<QLineEdit>("Text2")->text(),
                     savedWith == 0 ? QString() : QString::number(savedWith));
            QCOMPARE(diary.form->state().FONT_SIZE, 12);  // the settings came after the load
            QCOMPARE(diary.platform.ends, 0);
        } else {
            QCOMPARE(diary.form->exitCode(), exit_codes::kWrongPassword);
            QVERIFY(diary.form->hasEnded());
            QCOMPARE(diary.platform.ends, 1);
            QCOMPARE(diary.platform.shown.last().text, QStringLiteral("パスワードが違います"));
            QCOMPARE(diary.platform.shown.last().title, QStringLiteral("パスワードエラー"));
            QVERIFY(text1->toPlainText().isEmpty());
            QCOMPARE(diary.form->state().FONT_SIZE, 9);  // the settings were never applied
            // Closing after the end runs no handler: nothing is saved, no settings written.
            diary.form->close();
            QCOMPARE(diary.bytes("data/000513.dia"), before);
            QCOMPARE(diary.bytes("velmora.ini"), QByteArray(" 12\r\n 10500\r\n 7800\r\n"));
        }
    }

    // Today's file damaged or not an entry file at all: the diary opens with a message that
    // names it, and the file is left as it is through the close.
    void damagedFileForTodayOpensTheWindow() {
        WindowDiary diary;
        diary.makeDataFolder();
        // The length is given because the first byte is a NUL, where a conversion without it would
        // stop and leave nothing. The 11 takes in the ten bytes written and the NUL that ends the
        // literal; with the hundred x the file has 111 bytes.
        const QByteArray damaged = QByteArray("\x00\x01garbage\xFF", 11) + QByteArray(100, 'x');
        diary.writeFile("data/000513.dia", damaged);
        diary.platform.promptAnswers = {"1234"};

        QVERIFY(diary.start());
        QCOMPARE(diary.platform.ends, 0);
        QCOMPARE(diary.platform.count("message"), 1);
        QVERIFY2(diary.platform.shown.last().text.contains(
                     QDir::toNativeSeparators(diary.path("data/000513.dia"))),
                 qPrintable(diary.platform.shown.last().text));
        QVERIFY(diary.control<EntryTextBox>("Text1")->toPlainText().isEmpty());
        // An empty box at the close normally deletes the day, as
        // closingWithAnEmptyBoxDeletesTheDay() shows. Here it is empty because the file could not
        // be read, and the close must leave that file alone.
        QVERIFY(diary.form->close());
        QCOMPARE(diary.bytes("data/000513.dia"), damaged);
        QVERIFY(diary.exists("velmora.ini"));
    }

    // A day opened and closed keeps its file byte for byte, whatever it holds that this program
    // would not have written: bytes that are not Shift-JIS, and LFs inside a line.
    void dayOpenedAndClosedKeepsItsBytes_data() {
        // A byte that forms no Shift-JIS character is shown as U+2800 plus its value: EF becomes
        // U+28EF, and 8B, cut off from its second half, U+288B. That keeps the byte's value in the
        // text for the save. A lone LF becomes U+2028, which stays inside the paragraph and is not
        // counted in Label4, so the second row has two lines and not four.
        QTest::addColumn<QByteArray>("entryBytes");
        QTest::addColumn<QString>("shown");  // the box's own text, U+2029 between paragraphs
        QTest::addColumn<QString>("lines");
        QTest::newRow("Latin-1 text")
            << QByteArray("na\xEFve caf\xE9") << u"na\u28EFve caf\u28E9"_s << "1";
        QTest::newRow("lone LFs") << QByteArray("one\ntwo\r\nthree\n")
                                  << u"one\u2028two\u2029three\u2028"_s << "2";
        QTest::newRow("a character cut in half before a line break")
            << QByteArray("\x93\xFA\x8B\r\nz") << u"日\u288B\u2029z"_s << "2";
    }
    void dayOpenedAndClosedKeepsItsBytes() {
        QFETCH(QByteArray, entryBytes);
        QFETCH(QString, shown);
        QFETCH(QString, lines);
        WindowDiary diary;
        diary.makeDataFolder();
        // Put together by hand, as writeEntry() is given text and these bytes are not all text:
        // the password in eight digits, the entry and a closing CR LF, all enciphered with that
        // same password.
        const QByteArray content =
            encipher("00000042" + entryBytes + "\r\n", 42, tablesSetUpOnce().ENC_TABLE);
        diary.writeFile("data/000513.dia", content);
        diary.platform.promptAnswers = {"42"};

        QVERIFY(diary.startShown());
        auto* text1 = diary.control<EntryTextBox>("Text1");
        // toPlainText() would turn both U+2028 and U+2029 into a newline and hide the difference
        // tested here; toRawText() keeps them apart.
        QCOMPARE(text1->document()->toRawText(), shown);
        QCOMPARE(diary.control<QLabel>("Label4")->text(), lines);
        diary.clickDate(QDate(2000, 5, 13));  // saved and read again
        QCOMPARE(text1->document()->toRawText(), shown);
        QVERIFY(diary.form->close());
        QCOMPARE(diary.platform.count("message"), 0);
        QCOMPARE(diary.bytes("data/000513.dia"), content);
    }

    // A clock outside the calendar's hundred years is read by its two-digit year, as the day's
    // file and label are: the day it names is selected and marked as today.
    void clockOutsideTheCalendarMapsByItsTwoDigitYear_data() {
        // Years 79 to 99 are read as 1979 to 1999, and 00 to 78 as 2000 to 2078. A clock at 1970
        // gives 70 and so 2070, one at 2079 gives 1979, and 2100 gives 2000. The last two rows are
        // the edges of the range and map to themselves.
        QTest::addColumn<QDate>("clock");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("file");
        QTest::newRow("dead clock battery")
            << QDate(1970, 1, 1) << QDate(2070, 1, 1) << "700101.dia";
        QTest::newRow("after the last year")
            << QDate(2079, 6, 30) << QDate(1979, 6, 30) << "790630.dia";
        QTest::newRow("leap day of a later century")
            << QDate(2096, 2, 29) << QDate(1996, 2, 29) << "960229.dia";
        QTest::newRow("a century year") << QDate(2100, 2, 28) << QDate(2000, 2, 28) << "000228.dia";
        QTest::newRow("first day inside") << QDate(1979, 1, 1) << QDate(1979, 1, 1) << "790101.dia";
        QTest::newRow("last day inside")
            << QDate(2078, 12, 31) << QDate(2078, 12, 31) << "781231.dia";
    }
    void clockOutsideTheCalendarMapsByItsTwoDigitYear() {
        QFETCH(QDate, clock);
        QFETCH(QDate, today);
        QFETCH(QString, file);
        WindowDiary diary(clock);
        diary.makeDataFolder();
        // Stored under the two-digit name, so its text turning up in the box shows that the mapped
        // day and the file opened agree.
        diary.writeEntry(file, "the day's own entry", 0);
        diary.platform.promptAnswers = {""};

        QVERIFY(diary.start());
        QCOMPARE(diary.calendar()->selectedDate(), today);
        QCOMPARE(diary.calendar()->today(), today);
        QCOMPARE(diary.control<QLabel>("Label6")->text(), today.toString("yyyy/MM/dd"));
        QCOMPARE(diary.form->state().DATA_FILE, "DATA\\" + file);
        QCOMPARE(diary.control<EntryTextBox>("Text1")->crlfText(), "the day's own entry");
    }

    void wrongPasswordWritesNoSettingsFile() {
        WindowDiary diary;
        diary.makeDataFolder();
        diary.writeEntry("000513.dia", "x", 5);
        diary.platform.promptAnswers = {"6"};
        // The start ends on the answer 6 against a password of 5. No settings file was there
        // beforehand, unlike in the wrong-password rows above, so this shows that close() does not
        // make one after the end.
        QVERIFY(!diary.start());
        diary.form->close();
        QVERIFY(!diary.exists("velmora.ini"));
    }

    void closingSavesTheEntryAndTheSettings() {
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* text1 = diary.control<EntryTextBox>("Text1");
        text1->setFocus();
        QTest::keyClicks(text1, "abc");
        QTest::keyClick(text1, Qt::Key_Return);
        QTest::keyClicks(text1, "def");
        diary.control<QLineEdit>("Text2")->setText("77");
        diary.form->resize(700, 500);
        // resize() sets the size without the frame, so 700 by 500 is not what gets saved. The
        // expected size is taken from the frame while the window is still up, and written at 15 to
        // the pixel.
        const QSize outer = diary.form->frameGeometry().size();  // frame and title bar included

        QVERIFY(diary.form->close());
        QCOMPARE(diary.readEntry("000513.dia", 77), QStringLiteral("abc\r\ndef"));
        QCOMPARE(diary.bytes("velmora.ini"), " 9\r\n " + QByteArray::number(outer.width() * 15) +
                                                 "\r\n " + QByteArray::number(outer.height() * 15) +
                                                 "\r\n");
    }

    void closingWithAnEmptyBoxDeletesTheDay() {
        WindowDiary diary;
        diary.makeDataFolder();
        diary.writeEntry("000513.dia", "old", 0);
        QVERIFY(diary.startShown());
        auto* text1 = diary.control<EntryTextBox>("Text1");
        text1->setFocus();
        // Select all and delete, as a user would do it. The file existed at the start, so its
        // absence shows a real deletion and not merely a save left out.
        QTest::keyClick(text1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(text1, Qt::Key_Delete);
        QVERIFY(diary.form->close());
        QVERIFY(!diary.exists("data/000513.dia"));
        QVERIFY(diary.exists("velmora.ini"));
    }

    void failedSaveOnCloseAsksFirst() {
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* text1 = diary.control<EntryTextBox>("Text1");
        text1->setFocus();
        QTest::keyClicks(text1, "keep me");
        // The data folder is gone and a file stands in its place: nothing can be saved.
        QVERIFY(QDir(diary.path("data")).removeRecursively());
        diary.writeFile("data", "");

        diary.platform.questionAnswers = {false};
        QVERIFY(!diary.form->close());
        QVERIFY(diary.form->isVisible());
        QCOMPARE(text1->crlfText(), QStringLiteral("keep me"));
        QCOMPARE(diary.platform.shown.last().kind, QStringLiteral("question"));
        QCOMPARE(diary.platform.shown.last().text,
                 QStringLiteral("日記を保存できませんでした。\r\nこのまま閉じると、画面の内容は失わ"
                                "れます。\r\n閉じますか？"));
        QCOMPARE(diary.platform.shown.last().title, QStringLiteral("終了の確認"));
        QVERIFY(!diary.exists("velmora.ini"));

        // A yes gives up the entry but not the settings, which are written now. A termination that
        // cannot save differs here: it asks nothing and leaves no settings file.
        diary.platform.questionAnswers = {true};
        QVERIFY(diary.form->close());
        QVERIFY(!diary.form->isVisible());
        QVERIFY(diary.exists("velmora.ini"));
    }

    // Sizes are 15 to the pixel. The minimum of 9000 by 6510 is 600 by 434 pixels, so a height of
    // 6500 becomes 6510, and a width of 99999999 is cut to a screen of 800 pixels, 12000. A height
    // of 1E+30 ends at 6510 as well. A file of one line sets only the font size, and the window
    // gets the size it has without a file.
    void settingsAreAppliedThroughTheWindow_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QString>("text3");
        QTest::addColumn<int>("outerWidth");
        QTest::addColumn<int>("outerHeight");
        QTest::newRow("no file") << QByteArray() << 9 << "9" << 9000 << 6510;
        QTest::newRow("restored") << QByteArray(" 12\r\n 10500\r\n 7800\r\n") << 12 << "12" << 10500
                                  << 7800;
        QTest::newRow("snapped to the minimum")
            << QByteArray(" 9\r\n 3000\r\n 2000\r\n") << 9 << "9" << 9000 << 6510;
        QTest::newRow("larger than the screen")
            << QByteArray(" 9\r\n 99999999\r\n 1E+30\r\n") << 9 << "9" << 800 * 15 << 6510;
        QTest::newRow("font size above the box's own limit")
            << QByteArray(" 100\r\n 9000\r\n 6500\r\n") << 100 << "100" << 9000 << 6510;
        QTest::newRow("font size 0 leaves the text's font")
            << QByteArray(" 0\r\n") << 0 << "0" << 9000 << 6510;
    }
    void settingsAreAppliedThroughTheWindow() {
        QFETCH(QByteArray, ini);
        QFETCH(int, fontSize);
        QFETCH(QString, text3);
        QFETCH(int, outerWidth);
        QFETCH(int, outerHeight);
        WindowDiary diary;
        diary.makeDataFolder();
        // A null array means that no settings file is written at all, which is not the same as an
        // empty file.
        if (!ini.isNull()) diary.writeFile("velmora.ini", ini);
        QVERIFY(diary.startShown());

        QCOMPARE(diary.form->state().FONT_SIZE, fontSize);
        QCOMPARE(diary.control<QLineEdit>("Text3")->text(), text3);
        // A size of 0 is kept in the state and shown in Text3, but the box stays at 9 points.
        QCOMPARE(diary.control<EntryTextBox>("Text1")->font().pointSize(),
                 fontSize == 0 ? 9 : fontSize);
        QCOMPARE(diary.form->Form1_outerWidth(), outerWidth);
        QCOMPARE(diary.form->Form1_outerHeight(), outerHeight);
    }

    void sizeWrittenIsTheSizeRestored() {
        WindowDiary diary;
        diary.makeDataFolder();
        // 701 by 467 pixels, both above the minimum, so nothing is snapped. If the frame were
        // counted only when restoring or only when saving, the size would change with each run and
        // the bytes below would differ.
        diary.writeFile("velmora.ini", " 9\r\n 10515\r\n 7005\r\n");
        QVERIFY(diary.startShown());
        QVERIFY(diary.form->close());
        QCOMPARE(diary.bytes("velmora.ini"), QByteArray(" 9\r\n 10515\r\n 7005\r\n"));
    }
};

// Supplies main() with an application object, which the window needs. The .moc file is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestForm1Startup)
#include "test_form1_startup.moc"
