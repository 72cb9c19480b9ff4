// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "common/cp932.h"
#include "storage/entry_codec.h"
#include "storage/entry_file.h"
#include "storage/kept_bytes.h"

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {
DiaryState tables() {
    DiaryState s;
    setUpTables(s);
    return s;
}

// The content of an entry file for a text, as the program writes it.
QByteArray contentOf(const QString& text, qint32 pass, const DiaryState& s) {
    const auto record = plainRecord(pass, text);
    Q_ASSERT(record);
    return encipher(*record, pass, s.ENC_TABLE);
}

JoinedRecord readBack(const QByteArray& content, qint32 pass, const DiaryState& s) {
    return readPlainRecord(decipher(content, pass, s.DEC_TABLE));
}
}  // namespace

class TestEntryCodec final : public QObject {
    Q_OBJECT
private slots:
    // Stored diaries depend on these exact bytes: if the table or the cipher ever changes, this
    // fails. The vectors were computed independently of this code from the table's 256 values.
    void goldenEntryFiles_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint32>("pass");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("one letter, no password")
            << "a" << 0 << QByteArray("42424242424242428C38A1");
        QTest::newRow("ascii, 8-digit password")
            << "Hello, diary." << 12345678
            << QByteArray("84F61CEE9257273E4640C9C99B3020A02E25FFC8D88917");
        QTest::newRow("japanese, two lines")
            << QStringLiteral("今日は晴れ。\r\n散歩した。") << 4321
            << QByteArray("C3C3C3C3FC21BCFB20EE08B68BCA56E28BEB3DB99D268D8614A78B468BBD3DB99D26");
        QTest::newRow("three lines, shift 255")
            << QStringLiteral("一行目\r\n二行目\r\n三行目") << 99999999
            << QByteArray("9C9C9C9C9C9C9C9C327CA9AE7A7F393536B0A9AE7A7F393502C4A9AE7A7F3935");
        QTest::newRow("tab and wave, password 256")
            << QStringLiteral("tab\tand ～ wave") << 256
            << QByteArray("42424242421E2886088C3D358C200C901CF9906B8C14F338A1");
    }
    void goldenEntryFiles() {
        QFETCH(QString, text);
        QFETCH(qint32, pass);
        QFETCH(QByteArray, content);
        const DiaryState s = tables();
        QCOMPARE(contentOf(text, pass, s), content);
        const JoinedRecord back = readBack(content, pass, s);
        QVERIFY(passwordTest(back.text, pass));
        QCOMPARE(entryTextOf(back), text);
        // The whole file in one step each way, as tests and helper programs make and read one.
        const auto whole = entryFileContent(text, pass);
        QVERIFY(whole);
        QCOMPARE(*whole, content);
        QCOMPARE(openEntryFile(content, pass), std::optional<QString>(text));
        QCOMPARE(openEntryFile(content, pass + 1), std::optional<QString>());
    }

    void tablesAreInverse() {
        const DiaryState s = tables();
        bool identity = true;
        for (int i = 0; i < 256; ++i) {
            QCOMPARE(int(s.DEC_TABLE[s.ENC_TABLE[i]]), i);
            identity = identity && s.ENC_TABLE[i] == i;
        }
        QVERIFY(!identity);
    }

    void noPasswordWritesTheTableEntryOfEachByte() {
        const DiaryState s = tables();
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b) all[b] = char(b);
        const QByteArray content = encipher(all, 0, s.ENC_TABLE);
        for (int b = 0; b < 256; ++b)
            QCOMPARE(content.mid(2 * b, 2),
                     QByteArray::number(s.ENC_TABLE[b], 16).toUpper().rightJustified(2, '0'));
    }

    void passwordField_data() {
        QTest::addColumn<qint32>("pass");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("zero") << 0 << QByteArray("00000000");
        QTest::newRow("short padded") << 42 << QByteArray("00000042");
        QTest::newRow("eight digits") << 12345678 << QByteArray("12345678");
        QTest::newRow("more than eight keeps the last eight")
            << 1234567890 << QByteArray("34567890");
        QTest::newRow("negative without sign") << -5 << QByteArray("00000005");
    }
    void passwordField() {
        QFETCH(qint32, pass);
        QFETCH(QByteArray, field);
        QCOMPARE(velmora::passwordField(pass), field);
    }

    void plainRecordLayout() {
        const auto record = plainRecord(0, u"a");
        QVERIFY(record);
        QCOMPARE(*record, QByteArray("00000000a\r\n"));
        QCOMPARE(contentOf("a", 0, tables()).size(), 22);
        const auto bad = plainRecord(7, u"x😀");
        QVERIFY(!bad);
        QCOMPARE(bad.error(), QStringLiteral("😀"));
    }

    // Text as stored -> joined text after reading, and the line count.
    void readsRecordsIntoLines_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("joinedEntry");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << "a"
                                  << "a" << 1;
        QTest::newRow("three lines") << "a\r\nb\r\nc"
                                     << "a\r\nb\r\nc" << 3;
        QTest::newRow("lone CR becomes CR LF") << "a\rb"
                                               << "a\r\nb" << 2;
        QTest::newRow("lone LF stays in its line") << "a\nb"
                                                   << "a\nb" << 1;
        QTest::newRow("trailing break kept") << "a\r\n"
                                             << "a\r\n"
                                             << 2;
        QTest::newRow("empty lines inside") << "a\r\n\r\nb"
                                            << "a\r\n\r\nb" << 3;
    }
    void readsRecordsIntoLines() {
        QFETCH(QString, entry);
        QFETCH(QString, joinedEntry);
        QFETCH(int, lines);
        const DiaryState s = tables();
        const JoinedRecord back = readBack(contentOf(entry, 31, s), 31, s);
        QVERIFY(passwordTest(back.text, 31));
        QCOMPARE(entryTextOf(back), joinedEntry);
        QCOMPARE(back.lineCount, lines);
    }

    // Record bytes after a matching password field that are not all Shift-JIS as this program
    // writes it: each byte to keep is shown as its mark, the braille cell U+2800 + the byte, and
    // the entry saved again gives exactly the record it came from. shown is null where only the
    // round trip is checked.
    void keptBytesComeBackByteForByte_data() {
        QTest::addColumn<QByteArray>("entryBytes");
        QTest::addColumn<QString>("shown");
        QByteArray everyByte;
        for (int b = 0; b < 256; ++b)
            if (b != '\r') everyByte += char(b);  // a CR alone ends its line
        QTest::newRow("a byte that starts nothing") << QByteArray("a\x80z") << u"a\u2880z"_s;
        // DF, the last byte that stands alone (ﾟ), is no first byte of a pair.
        QTest::newRow("a byte that starts nothing before the last half-width katakana")
            << QByteArray("\x80\xDF") << u"\u2880\uFF9F"_s;
        QTest::newRow("bytes no code uses")
            << QByteArray("\xFD\xFE\xFF") << u"\u28FD\u28FE\u28FF"_s;
        QTest::newRow("first byte of a pair before a line break")
            << QByteArray("\x93\r\nb") << u"\u2893\r\nb"_s;
        QTest::newRow("character cut in half at the end")
            << QByteArray("\x93\xFA\x93") << u"日\u2893"_s;
        QTest::newRow("first byte of a pair before one no pair ends with")
            << QByteArray("\x81\x20x") << u"\u2881 x"_s;
        // The same kanji this program writes as FA 5C: both bytes are kept.
        QTest::newRow("a code this program writes otherwise")
            << QByteArray("\xED\x40") << u"\u28ED\u2840"_s;
        QTest::newRow("UTF-8 text")
            << QByteArray("caf\xC3\xA9 \xE6\x97\xA5\xE8\xA8\x98 \xF0\x9F\x98\x80") << QString();
        QTest::newRow("every byte but CR, in order") << everyByte << QString();
        QTest::newRow("Shift-JIS needs no mark") << QByteArray("\x93\xFA\x8BL") << u"日記"_s;
    }
    void keptBytesComeBackByteForByte() {
        QFETCH(QByteArray, entryBytes);
        QFETCH(QString, shown);
        const DiaryState s = tables();
        const QByteArray record = "00000042" + entryBytes + "\r\n";
        const JoinedRecord back = readBack(encipher(record, 42, s.ENC_TABLE), 42, s);
        QVERIFY(passwordTest(back.text, 42));
        const QString entry = entryTextOf(back);
        if (!shown.isNull()) QCOMPARE(entry, shown);
        const auto again = plainRecord(42, entry);
        QVERIFY2(again, qPrintable(again ? QString() : again.error()));
        QCOMPARE(*again, record);
    }

    // An edited entry saves only as what reads back as itself: a character typed (or two marks
    // brought together by a deletion) right after the mark of a pair's first byte would be read
    // with it as another character, so the save names the two. refused is null where it saves.
    void textNextToAMarkReadsBackAsItself_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refused");
        QTest::newRow("letter after the first byte of a pair") << u"x\u2893a"_s << u"\u2893a"_s;
        QTest::newRow("kanji after the first byte of a pair") << u"\u2893日"_s << u"\u2893日"_s;
        QTest::newRow("two marks that make a kanji") << u"\u2893\u28FA"_s << u"\u2893\u28FA"_s;
        QTest::newRow("letter after a code this program writes otherwise")
            << u"\u28EDa"_s << u"\u28EDa"_s;
        QTest::newRow("digit after the first byte of a pair") << u"\u28931"_s << QString();
        QTest::newRow("letter after a byte that starts nothing") << u"\u2880a"_s << QString();
        QTest::newRow("letter after both marks of a code written otherwise")
            << u"\u28ED\u28FAa"_s << QString();
        QTest::newRow("line break after the first byte of a pair") << u"\u2893\r\na"_s << QString();
    }
    void textNextToAMarkReadsBackAsItself() {
        QFETCH(QString, text);
        QFETCH(QString, refused);
        const auto bytes = textToEntryBytes(text);
        if (!refused.isNull()) {
            QVERIFY2(!bytes, bytes ? bytes->toHex().constData() : "");
            QCOMPARE(bytes.error(), refused);
        } else {
            QVERIFY2(bytes, qPrintable(bytes ? QString() : bytes.error()));
            QCOMPARE(entryBytesToText(*bytes), text);
        }
    }

    // Every byte and every pair of bytes reads as text that gives those bytes back; a code that
    // reads back as itself is shown as its character, not as marks.
    void everyCodeComesBackAsItsBytes() {
        for (int first = 0; first < 256; ++first) {
            for (int second = -1; second < 256; ++second) {
                QByteArray bytes(1, char(first));
                if (second >= 0) bytes += char(second);
                const QString text = entryBytesToText(bytes);
                const auto back = textToEntryBytes(text);
                QVERIFY2(back && *back == bytes, bytes.toHex().constData());
                const QString plain = cp932::decode(bytes);
                const auto encoded = cp932::encode(plain);
                if (!plain.contains(QChar(0xFFFD)) && encoded && *encoded == bytes)
                    QVERIFY2(text == plain, bytes.toHex().constData());
            }
        }
    }

    void joiningSkipsTheBreakBeforeTheFirstNonEmptyText() {
        // Only damaged records start with an empty line; the join then drops the break but
        // still counts the line.
        const JoinedRecord r = readPlainRecord("\r\n\r\nab\r\ncd");
        QCOMPARE(r.text, QString("ab\r\ncd"));
        QCOMPARE(r.lineCount, 4);
    }

    void passwordsThatDifferBy256() {
        const DiaryState s = tables();
        const QByteArray with5 = contentOf("same text", 5, s);
        const QByteArray with261 = contentOf("same text", 261, s);
        QCOMPARE(with5.mid(16), with261.mid(16));  // the entry text enciphers alike
        QVERIFY(with5.left(16) != with261.left(16));
        QVERIFY(!passwordTest(readBack(with5, 261, s).text, 261));
        QVERIFY(passwordTest(readBack(with5, 5, s).text, 5));
    }

    void wrongPasswordFails_data() {
        QTest::addColumn<qint32>("savedWith");
        QTest::addColumn<qint32>("readWith");
        QTest::newRow("other password") << 1234 << 4321;
        QTest::newRow("none saved, one given") << 0 << 1;
        QTest::newRow("one saved, none given") << 77 << 0;
        QTest::newRow("negative shift reduced, still wrong") << 5 << -5;
    }
    void wrongPasswordFails() {
        QFETCH(qint32, savedWith);
        QFETCH(qint32, readWith);
        const DiaryState s = tables();
        const QString text = QStringLiteral("日記の本文 with ascii");
        QVERIFY(!passwordTest(readBack(contentOf(text, savedWith, s), readWith, s).text, readWith));
    }

    void negativeShiftsStayInsideTheTables() {
        const DiaryState s = tables();
        for (qint32 pass : {-1, -255, -256, -257, std::numeric_limits<qint32>::min()}) {
            const QByteArray content = contentOf("abc", pass, s);
            QCOMPARE(content.size(), 2 * 13);
            QCOMPARE(entryTextOf(readBack(content, pass, s)), QString("abc"));
        }
    }

    // The lenient pair reader, one pair at a time: the plain byte is DEC_TABLE[x] with no shift.
    void lenientPairs_data() {
        QTest::addColumn<QByteArray>("pair");
        QTest::addColumn<int>("x");
        QTest::newRow("upper") << QByteArray("AB") << 0xAB;
        QTest::newRow("lower") << QByteArray("ab") << 0xAB;
        QTest::newRow("mixed") << QByteArray("aB") << 0xAB;
        QTest::newRow("blank first") << QByteArray(" A") << 0x0A;
        QTest::newRow("tab first") << QByteArray("\tA") << 0x0A;
        QTest::newRow("tab second") << QByteArray("A\t") << 0x0A;
        QTest::newRow("line feed first") << QByteArray("\nF") << 0x0F;
        QTest::newRow("non-hex first reads 00") << QByteArray("G1") << 0x00;
        QTest::newRow("CR first reads 00") << QByteArray("\r1") << 0x00;
        QTest::newRow("non-hex second: first digit alone") << QByteArray("1G") << 0x01;
        QTest::newRow("both blank") << QByteArray("  ") << 0x00;
        QTest::newRow("odd length: last char alone") << QByteArray("C") << 0x0C;
    }
    void lenientPairs() {
        QFETCH(QByteArray, pair);
        QFETCH(int, x);
        const DiaryState s = tables();
        const QByteArray plain = decipher(pair, 0, s.DEC_TABLE);
        QCOMPARE(plain.size(), 1);
        QCOMPARE(int(static_cast<unsigned char>(plain[0])), int(s.DEC_TABLE[x]));
    }

    void contentReadAsTextTakesCharactersNotBytes() {
        // A double-byte character in a hand-edited file is one character of a pair.
        const DiaryState s = tables();
        const QByteArray plain = decipher(QByteArray::fromHex("8DA1") + "4", 0, s.DEC_TABLE);
        QCOMPARE(plain.size(), 1);  // "今4": no hex digit first, so the pair reads 0
        QCOMPARE(int(static_cast<unsigned char>(plain[0])), int(s.DEC_TABLE[0]));
    }

    void emptyContent() {
        const DiaryState s = tables();
        const JoinedRecord r = readBack(QByteArray(), 0, s);
        QCOMPARE(r.text, QString());
        QCOMPARE(r.lineCount, 0);
        QVERIFY(!passwordTest(r.text, 0));
    }

    void garbageNeverPassesAsTheRightPassword() {
        // Deciphering with the wrong password yields bytes that are not CP932; reading must
        // still give some text, and the test must say wrong.
        const DiaryState s = tables();
        const QByteArray content = contentOf(QStringLiteral("漢字ばかりの日記です。"), 1000, s);
        for (qint32 wrong = 0; wrong < 256; ++wrong) {
            if (wrong == 1000 % 256) continue;
            QVERIFY(!passwordTest(readBack(content, wrong, s).text, wrong));
        }
    }
};

QTEST_APPLESS_MAIN(TestEntryCodec)
#include "test_entry_codec.moc"
