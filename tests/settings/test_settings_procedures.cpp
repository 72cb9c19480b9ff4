// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

#include "common/diary_state.h"
#include "settings/settings_procedures.h"
#include "support/fake_diary.h"
#include "support/file_contents.h"
#include "support/file_size_limit.h"

using namespace velmora;
using velmora::testing::FakeControls;
using velmora::testing::FakePlatform;
using velmora::testing::readFile;

namespace {

// Values the controls hold before LOAD_INI runs, so that "left as it was" is told apart from
// "set to the default".
constexpr int kUntouchedFontSize = -1;
const QString kUntouchedText = QStringLiteral("untouched");
// No row expects -1.25 as a size, so finding it afterwards means the size was not set.
constexpr double kUntouchedSize = -1.25;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Creates or overwrites a file. The checks return from this helper only, so after a failure the
// calling test runs on, though it is already marked as failed.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(content), content.size());
}

// One program instance with fake controls and platform. Members are initialized in the order they
// are declared, so settings must stay last: its constructor takes the other three.
struct Diary {
    DiaryState state;
    FakeControls controls;
    FakePlatform platform;
    SettingsProcedures settings;

    explicit Diary(const QString& directory) : settings(state, controls, platform, directory) {
        // 77 is neither the default 9 nor a size in any row, so a load that forgets to set
        // FONT_SIZE shows up.
        state.FONT_SIZE = 77;
        controls.text1FontSize = kUntouchedFontSize;
        controls.text3 = kUntouchedText;
        controls.outerWidth = kUntouchedSize;
        controls.outerHeight = kUntouchedSize;
    }
};

}  // namespace

// Runs LOAD_INI and SAVE_INI against real files in temporary folders, with fakes in place of the
// window and the message boxes. The load tests write a file, build a Diary on its folder, load,
// and compare the state and controls with the row or with the untouched values. The save tests set
// the state and controls first, then check the return value, the bytes on disk, the messages shown
// and what else lies in the folder. No test shares a folder or a Diary with another.
class TestSettingsProcedures final : public QObject {
    Q_OBJECT
private slots:
    void loadAppliesWhatReads_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QString>("text3");
        QTest::addColumn<int>("text1FontSize");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");

        const int uf = kUntouchedFontSize;
        const QString ut = kUntouchedText;
        const double us = kUntouchedSize;
        // Starts a row whose file exists and returns it, so that the five expected values can be
        // chained on.
        auto row = [](const char* name, const QByteArray& content) -> QTestData& {
            return QTest::newRow(name) << true << content;
        };

        // Without a file the state still gets the default 9, while no control is touched.
        QTest::newRow("no file") << false << QByteArray() << 9 << ut << uf << us << us;
        row("empty file", "") << 9 << ut << uf << us << us;
        row("good file", " 12\r\n 9500\r\n 7000\r\n") << 12 << "12" << 12 << 9500.0 << 7000.0;

        // The font size.
        row("font size 300", " 300\r\n 9500\r\n 7000\r\n") << 9 << ut << uf << us << us;
        // The size must fit 0 to 255. 100 passes, whereas 300 in the row above gives the default 9
        // and also stops the two sizes from being applied.
        row("font size 100", " 100\r\n 9500\r\n 7000\r\n")
            << 100 << "100" << 100 << 9500.0 << 7000.0;
        // 0 is a valid size and reaches the state and text3, but the font size of text1 is left
        // alone.
        row("font size 0 keeps the entry's size", " 0\r\n 9500\r\n 7000\r\n")
            << 0 << "0" << uf << 9500.0 << 7000.0;
        // Halves go to the even neighbour: 10.5 gives 10 and 11.5 gives 12, where rounding half up
        // would give 11 for the first.
        row("10.5 rounds to 10", " 10.5\r\n") << 10 << "10" << 10 << us << us;
        row("11.5 rounds to 12", " 11.5\r\n") << 12 << "12" << 12 << us << us;
        row("255.4 rounds to 255", " 255.4\r\n") << 255 << "255" << 255 << us << us;
        // The range is tested after rounding: 255.4 becomes 255 and passes, 255.5 becomes 256 and
        // is refused.
        row("255.5 rounds to 256", " 255.5\r\n 9500\r\n 7000\r\n") << 9 << ut << uf << us << us;
        // Rounding also comes first at the lower end: -0.5 becomes 0 and passes, while -1 is
        // refused.
        row("-0.5 rounds to 0", "-0.5\r\n") << 0 << "0" << uf << us << us;
        row("negative font size", "-1\r\n 9500\r\n 7000\r\n") << 9 << ut << uf << us << us;
        // 1 followed by 400 zeros is beyond the range of a double, and must be refused like 300
        // instead of wrapping into the valid range.
        row("huge font size", "1" + QByteArray(400, '0') + "\r\n 9500\r\n 7000\r\n")
            << 9 << ut << uf << us << us;

        // Where the file ends or a line fails.
        row("first line only", " 12\r\n") << 12 << "12" << 12 << us << us;
        row("first line without line break", "12") << 12 << "12" << 12 << us << us;
        // The width is applied only once something follows it as a third value, so a file that
        // ends here leaves both sizes untouched.
        row("two lines: width waits for the height", " 12\r\n 9500\r\n")
            << 12 << "12" << 12 << us << us;
        row("blanks after the second line", " 12\r\n 9500\r\n \t ") << 12 << "12" << 12 << us << us;
        // A third line that is present but unreadable is enough to let the width through; only the
        // height stays as it was.
        row("third line holds text", " 12\r\n 9500\r\n abc\r\n")
            << 12 << "12" << 12 << 9500.0 << us;
        row("third line empty", " 12\r\n 9500\r\n\r\n") << 12 << "12" << 12 << 9500.0 << us;
        // An empty line counts as an unreadable value. 9500 does not move up to become the width.
        row("second line empty", " 12\r\n\r\n 9500\r\n 7000\r\n") << 12 << "12" << 12 << us << us;
        row("empty first line", "\r\n 12\r\n 9500\r\n 7000\r\n") << 9 << ut << uf << us << us;
        row("lines after the third are ignored", " 12\r\n 9500\r\n 7000\r\n 99\r\nrubbish")
            << 12 << "12" << 12 << 9500.0 << 7000.0;

        // Sizes are applied as read; the window keeps its own minimum.
        row("width below the minimum", " 12\r\n 4000\r\n 3000\r\n")
            << 12 << "12" << 12 << 4000.0 << 3000.0;
        row("negative sizes", " 12\r\n-9000\r\n-6500\r\n")
            << 12 << "12" << 12 << -9000.0 << -6500.0;
        row("fractional sizes", " 9\r\n 9123.5\r\n 6500.25\r\n")
            << 9 << "9" << 9 << 9123.5 << 6500.25;
        // The expected values pass through float as well: 9000.1f is 9000.099609375 as a double,
        // not 9000.1.
        row("sizes are single precision", " 9\r\n 9000.1\r\n 0.1\r\n")
            << 9 << "9" << 9 << double(9000.1f) << double(0.1f);
        // 10^39 is above the float maximum of about 3.4 * 10^38, so it becomes infinity and is
        // applied as such.
        row("sizes too large for single precision",
            " 9\r\n 1" + QByteArray(39, '0') + "\r\n-1" + QByteArray(39, '0') + "\r\n")
            << 9 << "9" << 9 << kInf << -kInf;
        // 10^-61 is below the smallest float and becomes 0. The last line needs no line break to
        // be read.
        row("size too small for single precision", " 9\r\n 0." + QByteArray(60, '0') + "1\r\n 7000")
            << 9 << "9" << 9 << 0.0 << 7000.0;

        // Separators.
        row("commas", "12,9500,7000") << 12 << "12" << 12 << 9500.0 << 7000.0;
        // Blanks and tabs next to a comma belong to the same separator, and a tab alone also
        // separates two values.
        row("blanks and tabs around commas", " \t12 \t, 9500\t7000")
            << 12 << "12" << 12 << 9500.0 << 7000.0;
        row("all on one line", " 12 9500 7000\r\n") << 12 << "12" << 12 << 9500.0 << 7000.0;
        row("LF line ends", "12\n9500\n7000\n") << 12 << "12" << 12 << 9500.0 << 7000.0;
        row("CR line ends", "12\r9500\r7000\r") << 12 << "12" << 12 << 9500.0 << 7000.0;
        // A comma with nothing before it leaves an empty first value, which is refused like any
        // text that is not a number.
        row("leading comma", ",12,9500,7000") << 9 << ut << uf << us << us;
        row("two commas", "12,,9500,7000") << 12 << "12" << 12 << us << us;

        // What is a number.
        row("signs", "+12\r\n+9500\r\n-7000") << 12 << "12" << 12 << 9500.0 << -7000.0;
        row("points without digits on one side", "12.\r\n.5\r\n9500.")
            << 12 << "12" << 12 << 0.5 << 9500.0;
        // The whole value is refused; it is read neither as 10 nor as the 1 before the letter.
        row("exponent", "1e1\r\n 9500\r\n 7000\r\n") << 9 << ut << uf << us << us;
        row("hexadecimal", "0x10\r\n 9500\r\n 7000\r\n") << 9 << ut << uf << us << us;
        row("digits then letters", "12abc\r\n 9500\r\n 7000\r\n") << 9 << ut << uf << us << us;
        row("height with exponent", " 12\r\n 9500\r\n 7e3\r\n") << 12 << "12" << 12 << 9500.0 << us;
        row("quoted", "\"12\"\r\n 9500\r\n 7000\r\n") << 9 << ut << uf << us << us;
        row("full-width digits", "\x82\x50\x82\x51\r\n 9500\r\n 7000\r\n")
            << 9 << ut << uf << us << us;
        row("sign alone", "-\r\n 9500\r\n 7000\r\n") << 9 << ut << uf << us << us;
        row("point alone", ".\r\n 9500\r\n 7000\r\n") << 9 << ut << uf << us << us;
        row("two points", "1.2.3\r\n 9500\r\n 7000\r\n") << 9 << ut << uf << us << us;
        // The explicit length 19 keeps the bytes after the NUL, where a plain C string would end.
        // The escape takes three octal digits, so the 2 is a character of its own.
        row("NUL inside a number", QByteArray("1\0002\r\n 9500\r\n 7000\r\n", 19))
            << 9 << ut << uf << us << us;
        row("binary junk", QByteArray("\x00\xff\x01\x80\x0c 9500 7000", 15))
            << 9 << ut << uf << us << us;
    }
    void loadAppliesWhatReads() {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (fileExists) writeFile(dir.filePath("velmora.ini"), content);
        Diary diary(dir.path());

        diary.settings.LOAD_INI();

        // QTEST compares with the named column of the current row and needs the same type, hence
        // the cast to int.
        QTEST(int(diary.state.FONT_SIZE), "fontSize");
        QTEST(diary.controls.text3, "text3");
        QTEST(diary.controls.text1FontSize, "text1FontSize");
        QTEST(diary.controls.outerWidth, "width");
        QTEST(diary.controls.outerHeight, "height");
        // Loading stays silent in every row, even when the file is missing or its values are
        // refused.
        QVERIFY(diary.platform.shown.isEmpty());
    }

    void loadIgnoresUnreadableFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("velmora.ini is a folder") << "velmora.ini" << true;
        // Where file names are case-sensitive, this is a different file, and its valid content
        // must have no effect.
        QTest::newRow("name in other letter case") << "VELMORA.INI" << false;
    }
    void loadIgnoresUnreadableFile() {
        QFETCH(QString, name);
        QFETCH(bool, asFolder);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (asFolder) {
            QVERIFY(QDir(dir.path()).mkdir(name));
        } else {
            writeFile(dir.filePath(name), " 12\r\n 9500\r\n 7000\r\n");
        }
        Diary diary(dir.path());

        diary.settings.LOAD_INI();

        // The default is set even though nothing could be read.
        QCOMPARE(diary.state.FONT_SIZE, 9);
        QCOMPARE(diary.controls.text3, kUntouchedText);
        QCOMPARE(diary.controls.text1FontSize, kUntouchedFontSize);
        QCOMPARE(diary.controls.outerWidth, kUntouchedSize);
        QCOMPARE(diary.controls.outerHeight, kUntouchedSize);
        QVERIFY(diary.platform.shown.isEmpty());
    }

    void saveWritesAndReplacesFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("velmora.ini");
        Diary diary(dir.path());

        diary.state.FONT_SIZE = 100;
        diary.controls.outerWidth = 12345.5;
        // The double is 0.30000000000000004; narrowed to float, its shortest form is 0.3, as the
        // file shows.
        diary.controls.outerHeight = 0.1 + 0.2;  // not a single-precision value
        QVERIFY(diary.settings.SAVE_INI());
        QCOMPARE(readFile(path), QByteArray(" 100\r\n 12345.5\r\n 0.3\r\n"));

        // Shorter content leaves no tail of the old one behind.
        diary.state.FONT_SIZE = 9;
        diary.controls.outerWidth = 9000;
        diary.controls.outerHeight = 6500;
        QVERIFY(diary.settings.SAVE_INI());
        QCOMPARE(readFile(path), QByteArray(" 9\r\n 9000\r\n 6500\r\n"));

        // Hidden entries are listed too, so a temporary file left over from saving would fail the
        // comparison.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"velmora.ini"});
        QVERIFY(diary.platform.shown.isEmpty());
    }

    // The size written at close is exactly the size the next start sets.
    void saveThenLoadGivesSameSettings() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The two Diary objects have only the folder in common, so whatever the second one holds
        // came through the file. Both sizes are exact in single precision and lose nothing on the
        // way.
        Diary closing(dir.path());
        closing.state.FONT_SIZE = 100;
        closing.controls.outerWidth = 12345.75;
        closing.controls.outerHeight = 7001.5;
        QVERIFY(closing.settings.SAVE_INI());

        Diary starting(dir.path());
        starting.settings.LOAD_INI();
        QCOMPARE(starting.state.FONT_SIZE, 100);
        QCOMPARE(starting.controls.text3, QStringLiteral("100"));
        QCOMPARE(starting.controls.text1FontSize, 100);
        QCOMPARE(starting.controls.outerWidth, 12345.75);
        QCOMPARE(starting.controls.outerHeight, 7001.5);
    }

    // A disk that fills up in the middle of the write must not leave a cut-off file behind
    // that reports success.
    void fullDiskKeepsTheOldSettingsWhole() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("velmora.ini");
        writeFile(path, " 12\r\n 9000\r\n 6500\r\n");
        Diary diary(dir.path());
        diary.state.FONT_SIZE = 100;
        diary.controls.outerWidth = 12345.5;
        diary.controls.outerHeight = 7000;
        {
            // The new content would take 23 bytes, so a limit of 8 stops the write partway. The
            // block ends the life of the limit object before the results are examined.
            velmora::testing::FileSizeLimit limit(8);
            QVERIFY(!diary.settings.SAVE_INI());
        }
        QCOMPARE(diary.platform.count("message"), 1);
        // The old 19 bytes must all be there, so saving may not empty the existing file before the
        // new content is complete.
        QCOMPARE(readFile(path), QByteArray(" 12\r\n 9000\r\n 6500\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"velmora.ini"});
    }

    void saveFailureIsReported_data() {
        QTest::addColumn<bool>("folderGone");
        QTest::newRow("velmora.ini is a folder") << false;
        QTest::newRow("working folder is gone") << true;
    }
    void saveFailureIsReported() {
        QFETCH(bool, folderGone);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The working folder lies one level below the temporary one, so that it can be removed
        // while the temporary folder remains.
        const QString working = dir.filePath("working");
        QVERIFY(QDir(dir.path()).mkdir("working"));
        const QString path = working + "/velmora.ini";
        // The Diary is built while the folder still exists; the folder goes missing only between
        // start and save.
        Diary diary(working);
        if (folderGone) {
            QVERIFY(QDir(working).removeRecursively());
        } else {
            QVERIFY(QDir(working).mkdir("velmora.ini"));
            // A file inside the blocking folder shows afterwards whether the failed save deleted
            // or replaced that folder.
            writeFile(path + "/kept.txt", "kept");
        }

        QVERIFY(!diary.settings.SAVE_INI());

        // Exactly one message may appear, however many steps of the save fail.
        QCOMPARE(diary.platform.shown.size(), 1);
        const auto& message = diary.platform.shown.first();
        QCOMPARE(message.kind, QStringLiteral("message"));
        QCOMPARE(message.title, QStringLiteral("設定保存エラー"));
        QVERIFY2(message.text.contains(QDir::toNativeSeparators(path)), qPrintable(message.text));
        // The label must be followed by an actual reason: a line break straight after it would
        // mean that the error text was empty.
        QVERIFY2(message.text.contains(QStringLiteral("理由: ")) &&
                     !message.text.contains(QStringLiteral("理由: \r")),
                 qPrintable(message.text));
        if (folderGone) {
            // A failed save must not bring the missing folder back.
            QVERIFY(!QFileInfo::exists(working));
        } else {
            QVERIFY(QFileInfo(path).isDir());
            QCOMPARE(readFile(path + "/kept.txt"), QByteArray("kept"));
            QCOMPARE(
                QDir(working).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList{"velmora.ini"});
        }
    }
};

QTEST_GUILESS_MAIN(TestSettingsProcedures)
#include "test_settings_procedures.moc"
