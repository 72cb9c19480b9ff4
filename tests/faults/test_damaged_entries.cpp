// SPDX-License-Identifier: GPL-3.0-or-later
// Entry files damaged by disks, crashes and editors. Each reads through DATA_LOAD to its defined
// outcome: the entry, the wrong-password end, or the message that the file is damaged or cannot
// be read. Nothing crashes, nothing that fails the password test is shown, and a file that is
// damaged or could not be read is never overwritten or deleted later in the run.

#include <QDir>
#include <QFile>
#include <QTest>

#include "storage/day_entries.h"
#include "storage/day_entry_texts.h"
#include "storage/entry_codec.h"
#include "storage/entry_file.h"
#include "support/day_keys.h"
#include "support/windowless_diary.h"

using namespace velmora;
using Outcome = velmora::DayEntries::LoadOutcome;

Q_DECLARE_METATYPE(velmora::DayEntries::LoadOutcome)

namespace {

const QString kEntry = QStringLiteral("日記の一行目\r\n二行目ABC");
constexpr std::int32_t kPassword = 1234;

// A diary in a temporary working directory whose day holds the given file content.
struct Diary : velmora::testing::TemporaryDiary {
    explicit Diary(const QByteArray& content) {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly)) file.write(content);
        givePassword(kPassword);  // the password box already holds the password
    }
    QString path() const { return dataPath(); }
};

// Known at start-up, before any check can run: every text used has a CP932 form.
QByteArray contentOf(const QString& text, std::int32_t passNo) {
    return *entryFileContent(text, passNo);
}

const QByteArray kContent = contentOf(kEntry, kPassword);
// Where the pairs of the entry text begin: after the 8 pairs of the password field.
constexpr qsizetype kTextStart = 16;

QByteArray replaced(QByteArray content, qsizetype at, QByteArray with) {
    return content.replace(at, with.size(), with);
}

QByteArray flipped(QByteArray content, qsizetype at, char bits) {
    content[at] = static_cast<char>(content[at] ^ bits);
    return content;
}

}  // namespace

class TestDamagedEntries final : public QObject {
    Q_OBJECT
private slots:
    // readsLike: whole content that the damaged one must read exactly like; empty for none.
    void loadGivesTheDefinedOutcome_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QByteArray>("readsLike");

        QTest::newRow("whole") << kContent << Outcome::Shown << kContent;
        QTest::newRow("lower-case hex") << kContent.toLower() << Outcome::Shown << kContent;
        QTest::newRow("blanks, tabs and line feeds inside pairs")
            << replaced(kContent, kTextStart, " " + kContent.mid(kTextStart, 1)) << Outcome::Shown
            << replaced(kContent, kTextStart, "0" + kContent.mid(kTextStart, 1));
        QTest::newRow("CR LF appended by an editor") << kContent + "\r\n"
                                                     << Outcome::Shown << kContent + "00";
        QTest::newRow("LF appended by an editor: odd length") << kContent + "\n"
                                                              << Outcome::Shown << kContent + "00";
        QTest::newRow("odd length: last character lost")
            << kContent.chopped(1) << Outcome::Shown
            << kContent.chopped(2) + "0" + kContent.right(2).left(1);
        // Each character of the first line is two bytes, four hexadecimal digits.
        QTest::newRow("truncated after the first line")
            << kContent.left(kTextStart + 4 * 6 + 4) << Outcome::Shown
            << contentOf(QStringLiteral("日記の一行目"), kPassword);
        QTest::newRow("truncated inside the text")
            << kContent.left(kTextStart + 8) << Outcome::Shown
            << contentOf(QStringLiteral("日記"), kPassword);
        QTest::newRow("not hex, first of a pair, in the text")
            << replaced(kContent, kTextStart + 2, "G") << Outcome::Shown
            << replaced(kContent, kTextStart + 2, "00");
        QTest::newRow("not hex, second of a pair, in the text")
            << replaced(kContent, kTextStart + 3, "Z") << Outcome::Shown
            << replaced(kContent, kTextStart + 2, "0" + kContent.mid(kTextStart + 2, 1));
        // A high bit set turns a digit into a half-width katakana in CP932: not a hex digit.
        QTest::newRow("high bit flipped in the text")
            << flipped(kContent, kTextStart + 4, '\x80') << Outcome::Shown
            << replaced(kContent, kTextStart + 4, "00");
        QTest::newRow("bit flipped in the text")
            << flipped(kContent, kTextStart + 5, 0x01) << Outcome::Shown << QByteArray();

        // The password field guards the entry: damage there never shows anything.
        QTest::newRow("zero length") << QByteArray() << Outcome::Ended << QByteArray();
        QTest::newRow("truncated inside the password field")
            << kContent.left(10) << Outcome::Ended << QByteArray();
        QTest::newRow("bit flipped in the password field")
            << flipped(kContent, 3, 0x01) << Outcome::Ended << QByteArray();
        QTest::newRow("saved behind another password")
            << contentOf(kEntry, 4321) << Outcome::Ended << QByteArray();
        QTest::newRow("saved behind another password, hand-spaced in lower case")
            << QByteArray(" \t" + contentOf(kEntry, 4321).toLower() + "\r\n") << Outcome::Ended
            << QByteArray();
        QTest::newRow("line breaks only")
            << QByteArray("\r\n\r\n\r\n") << Outcome::Ended << QByteArray();

        // Characters no entry file holds, and a password test that fails: not a wrong password
        // but a damaged or foreign file, which the user is shown by its path.
        QTest::newRow("not hex in the password field")
            << replaced(kContent, 6, "G") << Outcome::Damaged << QByteArray();
        QTest::newRow("binary bytes")
            << QByteArray(4096, '\xFF') << Outcome::Damaged << QByteArray();
        QTest::newRow("NUL bytes") << QByteArray(64, '\0') << Outcome::Damaged << QByteArray();
        QTest::newRow("NUL bytes after a right password field")
            << kContent.left(kTextStart) + QByteArray(64, '\0') << Outcome::Shown << QByteArray();
        QTest::newRow("a text file in place of the entry")
            << QByteArray("今日は晴れ。\n") << Outcome::Damaged << QByteArray();
    }
    void loadGivesTheDefinedOutcome() {
        QFETCH(QByteArray, content);
        QFETCH(Outcome, outcome);
        QFETCH(QByteArray, readsLike);
        Diary diary(content);
        QCOMPARE(diary.entries.DATA_LOAD(), outcome);
        QCOMPARE(diary.controls.label5, QString());

        if (outcome == Outcome::Damaged) {
            QCOMPARE(diary.platform.ends, 0);
            QCOMPARE(diary.platform.shown.size(), 1);
            QCOMPARE(diary.platform.shown.first().title, texts::kLoadErrorTitle);
            QCOMPARE(diary.platform.shown.first().text,
                     texts::kDamaged.arg(QDir::toNativeSeparators(diary.path())));
            QCOMPARE(diary.controls.text1, QString());
            // Neither a save nor an empty box touches it for the rest of the run.
            diary.controls.text1 = QStringLiteral("typed after the message");
            QVERIFY(!diary.entries.DATA_SAVE());
            diary.controls.text1.clear();
            QVERIFY(diary.entries.DATA_SAVE());
            QCOMPARE(diary.files.read(diary.state.DATA_FILE).content, content);
            return;
        }
        if (outcome == Outcome::Ended) {
            QCOMPARE(diary.platform.ends, 1);
            QCOMPARE(diary.platform.shown.size(), 1);
            QCOMPARE(diary.platform.shown.first().text, texts::kWrongPassword);
            QCOMPARE(diary.controls.text1, QString());  // nothing of it was shown
            return;
        }
        QCOMPARE(diary.platform.ends, 0);
        QCOMPARE(diary.platform.shown.size(), 0);
        if (readsLike == kContent) {
            QCOMPARE(diary.controls.text1, kEntry);
            QCOMPARE(diary.controls.label4, QStringLiteral("2"));
        }
        if (!readsLike.isEmpty()) {
            Diary canonical(readsLike);
            QCOMPARE(canonical.entries.DATA_LOAD(), Outcome::Shown);
            QCOMPARE(diary.controls.text1, canonical.controls.text1);
            QCOMPARE(diary.controls.label4, canonical.controls.label4);
        } else {
            QVERIFY(diary.controls.text1 != kEntry);
        }
    }

    // A character cut in half is kept as its first byte: the day saves again without a word,
    // and, left unchanged, its file keeps its bytes; changed, it is written back with its
    // first byte and the closing line break that every record ends with.
    void characterCutInHalfIsKept() {
        const QByteArray cut = kContent.left(kTextStart + 6);
        Diary diary(cut);
        QCOMPARE(diary.entries.DATA_LOAD(), Outcome::Shown);
        QCOMPARE(diary.controls.text1, QStringLiteral("日\u288B"));
        QVERIFY(diary.entries.DATA_SAVE());
        QCOMPARE(diary.platform.shown.size(), 0);
        QCOMPARE(diary.files.read(diary.state.DATA_FILE).content, cut);
        diary.controls.text1.prepend(u'今');
        QVERIFY(diary.entries.DATA_SAVE());
        QCOMPARE(diary.platform.shown.size(), 0);
        QCOMPARE(diary.files.read(diary.state.DATA_FILE).content,
                 encipher(passwordField(kPassword) + "\x8D\xA1\x93\xFA\x8B\r\n", kPassword,
                          diary.state.ENC_TABLE));
    }

    // A folder where the day's file should be cannot be read; it is reported once and then left
    // alone for the rest of the run, whatever the box holds when the day is saved.
    void directoryInPlaceOfTheFileIsLeftAlone() {
        Diary diary{QByteArray()};
        QVERIFY(QFile::remove(diary.path()));
        QVERIFY(QDir().mkpath(diary.path() + "/inside"));

        QCOMPARE(diary.entries.DATA_LOAD(), Outcome::Unreadable);
        QCOMPARE(diary.platform.ends, 0);
        QCOMPARE(diary.platform.shown.size(), 1);
        QCOMPARE(diary.platform.shown.first().title, texts::kLoadErrorTitle);
        QVERIFY(diary.platform.shown.first().text.contains(QDir::toNativeSeparators(diary.path())));

        diary.controls.text1 = QStringLiteral("typed after the message");
        QVERIFY(!diary.entries.DATA_SAVE());
        QCOMPARE(diary.platform.shown.size(), 2);
        QCOMPARE(diary.platform.shown.last().title, texts::kSaveErrorTitle);
        diary.controls.text1.clear();
        QVERIFY(diary.entries.DATA_SAVE());  // an empty box deletes nothing it never showed
        QVERIFY(QFileInfo(diary.path() + "/inside").isDir());

        // A later run that has not tried to read it yet still neither replaces nor deletes it.
        Diary later{QByteArray()};
        QVERIFY(QFile::remove(later.path()));
        QVERIFY(QDir().mkpath(later.path() + "/inside"));
        later.controls.text1 = QStringLiteral("new");
        QVERIFY(!later.entries.DATA_SAVE());
        later.controls.text1.clear();
        QVERIFY(!later.entries.DATA_SAVE());
        QCOMPARE(later.platform.shown.size(), 2);
        QVERIFY(QFileInfo(later.path() + "/inside").isDir());
        QCOMPARE(velmora::testing::dayKeysIn(later.dir.path()), QSet<QString>());
    }
};

QTEST_APPLESS_MAIN(TestDamagedEntries)
#include "test_damaged_entries.moc"
