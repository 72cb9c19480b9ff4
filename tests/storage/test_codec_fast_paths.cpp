// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include <algorithm>
#include <iterator>
#include <random>
#include <utility>

#include "common/cp932.h"
#include "storage/entry_codec.h"
#include "storage/kept_bytes.h"

using namespace velmora;

// The codec reads clean upper-case pairs on a fast path, four at a time, and keeps the tables it
// derives from ENC_TABLE, DEC_TABLE and the password between calls. These tests compare both
// directions with the byte-by-byte rule, computed here from the tables alone, at every position
// and around every length where the fast loops hand over to their tails or to the lenient reader.

namespace {

int shiftOf(qint32 pass) { return ((pass % 256) + 256) % 256; }

QByteArray pairOf(int x) { return QByteArray::number(x, 16).toUpper().rightJustified(2, '0'); }

QByteArray expectedContent(const QByteArray& record, qint32 pass, const ByteTable& enc) {
    QByteArray content;
    for (char c : record)
        content += pairOf(enc[(static_cast<unsigned char>(c) + shiftOf(pass)) & 0xFF]);
    return content;
}

char plainOf(int x, qint32 pass, const ByteTable& dec) {
    return static_cast<char>((dec[x] - shiftOf(pass)) & 0xFF);
}

QByteArray randomBytes(int size, unsigned seed) {
    std::mt19937 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// The standard tables with two entries swapped: another valid cipher, for telling a kept table
// from the one passed in.
DiaryState otherTables() {
    DiaryState s;
    setUpTables(s);
    std::swap(s.ENC_TABLE[0x10], s.ENC_TABLE[0x20]);
    for (int i = 0; i < 256; ++i) s.DEC_TABLE[s.ENC_TABLE[i]] = static_cast<std::uint8_t>(i);
    return s;
}

}  // namespace

class TestCodecFastPaths final : public QObject {
    Q_OBJECT
private slots:
    void encipherFollowsTheByteRuleAtEveryLength() {
        DiaryState s;
        setUpTables(s);
        for (int size = 0; size <= 41; ++size) {
            const QByteArray record = randomBytes(size, size);
            for (qint32 pass : {0, 1, 255, 12345678}) {
                QCOMPARE(encipher(record, pass, s.ENC_TABLE),
                         expectedContent(record, pass, s.ENC_TABLE));
            }
        }
    }

    void decipherRestoresEveryLength() {
        DiaryState s;
        setUpTables(s);
        for (int size = 0; size <= 41; ++size) {
            const QByteArray record = randomBytes(size, 100 + size);
            const QByteArray content = expectedContent(record, 4321, s.ENC_TABLE);
            QCOMPARE(decipher(content, 4321, s.DEC_TABLE), record);
        }
    }

    // One pair that is not clean, at each position of contents of several lengths: the whole
    // content must read as the lenient reader reads it, pair by pair.
    void oneUncleanPairAnywhere_data() {
        QTest::addColumn<QByteArray>("pair");
        QTest::addColumn<int>("x");
        QTest::newRow("lower case") << QByteArray("c7") << 0xC7;
        QTest::newRow("mixed case") << QByteArray("E") + "f" << 0xEF;
        QTest::newRow("blank first") << QByteArray(" 9") << 0x09;
        QTest::newRow("line feed second") << QByteArray("B\n") << 0x0B;
        QTest::newRow("not a digit first") << QByteArray("G4") << 0x00;
        QTest::newRow("not a digit second") << QByteArray("7Z") << 0x07;
        QTest::newRow("NUL first") << QByteArray(
                                          "\0"
                                          "5",
                                          2)
                                   << 0x00;
    }
    void oneUncleanPairAnywhere() {
        QFETCH(QByteArray, pair);
        QFETCH(int, x);
        DiaryState s;
        setUpTables(s);
        const qint32 pass = 99;
        for (int pairs : {1, 3, 4, 5, 8, 9, 15}) {
            const QByteArray record = randomBytes(pairs, 7 * pairs);
            const QByteArray clean = expectedContent(record, 0, s.ENC_TABLE);
            for (int at = 0; at < pairs; ++at) {
                QByteArray content = clean;
                content.replace(2 * at, 2, pair);
                QByteArray expected;
                for (int i = 0; i < pairs; ++i) {
                    const int xi = i == at ? x : clean.mid(2 * i, 2).toInt(nullptr, 16);
                    expected += plainOf(xi, pass, s.DEC_TABLE);
                }
                QVERIFY2(decipher(content, pass, s.DEC_TABLE) == expected,
                         qPrintable(QStringLiteral("%1 pairs, unclean at %2").arg(pairs).arg(at)));
            }
        }
    }

    void oddLengthReadsItsLastCharacterAlone() {
        DiaryState s;
        setUpTables(s);
        const QByteArray record = randomBytes(9, 3);
        const QByteArray content = expectedContent(record, 0, s.ENC_TABLE) + "A";
        QCOMPARE(decipher(content, 0, s.DEC_TABLE), record + plainOf(0x0A, 0, s.DEC_TABLE));
    }

    // Each call must use the tables and the password it is given, whatever came before.
    void aChangedPasswordOrTableIsNeverServedFromBefore() {
        DiaryState standard;
        setUpTables(standard);
        const DiaryState other = otherTables();
        QByteArray record(64, Qt::Uninitialized);
        for (int i = 0; i < record.size(); ++i) record[i] = static_cast<char>(0x10 + i % 17);

        struct Step {
            const DiaryState* tables;
            qint32 pass;
        };
        const Step steps[] = {{&standard, 5}, {&standard, 6}, {&other, 6},
                              {&standard, 6}, {&other, 0},    {&standard, 261}};
        for (const Step& step : steps) {
            const QByteArray expected = expectedContent(record, step.pass, step.tables->ENC_TABLE);
            QCOMPARE(encipher(record, step.pass, step.tables->ENC_TABLE), expected);
        }
        for (const Step& step : steps) {
            // The content of the standard tables, read with the step's tables and password.
            const QByteArray content = expectedContent(record, 0, standard.ENC_TABLE);
            QByteArray expected;
            for (int i = 0; i < record.size(); ++i)
                expected += plainOf(content.mid(2 * i, 2).toInt(nullptr, 16), step.pass,
                                    step.tables->DEC_TABLE);
            QCOMPARE(decipher(content, step.pass, step.tables->DEC_TABLE), expected);
        }
    }

    // Records of random lines and breaks read as the line rules say, one character at a time:
    // the usual record is kept whole instead of being joined line by line, and the two ways
    // must agree.
    void readPlainRecordFollowsTheLineRules() {
        const char alphabet[] = {'a', '\r', '\n', '0', ' '};
        std::mt19937 random(11);
        for (int round = 0; round < 2000; ++round) {
            QByteArray bytes;
            const int length = static_cast<int>(random() % 24);
            for (int i = 0; i < length; ++i) bytes += alphabet[random() % std::size(alphabet)];
            if (round % 3 == 0) bytes.prepend("12345678");  // a record as the program makes it

            QString joined;
            int count = 0;
            QString line;
            bool open = false;  // characters since the last terminator
            for (qsizetype i = 0; i < bytes.size(); ++i) {
                if (bytes[i] != '\r') {
                    line += QLatin1Char(bytes[i]);
                    open = true;
                    continue;
                }
                if (!joined.isEmpty()) joined += u"\r\n";
                joined += line;
                ++count;
                line.clear();
                open = false;
                if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            }
            if (open) {
                if (!joined.isEmpty()) joined += u"\r\n";
                joined += line;
                ++count;
            }
            const JoinedRecord record = readPlainRecord(bytes);
            QVERIFY2(record.text == joined && record.lineCount == count,
                     qPrintable(QString::fromLatin1(bytes.toPercentEncoding())));
        }
    }

    void entryTextTakenFromTheRecordItselfIsTheSame() {
        for (const char* text : {"", "1234567", "12345678", "12345678entry\r\ntext"}) {
            JoinedRecord record{QString::fromLatin1(text), 1};
            const QString copied = entryTextOf(record);
            QCOMPARE(entryTextOf(std::move(record)), copied);
        }
    }

    // A long entry is read through a table of the codes that read back as themselves. Whatever it
    // holds, it reads as the same text as its pieces do on their own, shorter ones the usual way;
    // holding only such codes, it reads as the converter reads it.
    void longEntryReadsAsItsPieces_data() {
        QTest::addColumn<QByteArray>("odd");  // between two long runs of Japanese text
        QTest::addColumn<bool>("last");       // or after the only one, ending the entry
        QTest::newRow("nothing") << QByteArray() << false;
        QTest::newRow("half-width katakana") << QByteArray("\xB1\xB2\xDF") << false;
        QTest::newRow("a code written otherwise") << QByteArray("\x87\x90") << false;
        QTest::newRow("a byte that begins no code") << QByteArray("\xFD") << false;
        QTest::newRow("a lead byte before a line break") << QByteArray("\x82\r\n") << false;
        QTest::newRow("no code at all") << QByteArray("\x81\x7F") << false;
        QTest::newRow("NUL") << QByteArray("\0", 1) << false;
        QTest::newRow("a code cut in half at the end") << QByteArray("\x82") << true;
        QTest::newRow("a lone byte at the end") << QByteArray("\xB1") << true;
        QTest::newRow("a code written otherwise at the end") << QByteArray("\xED\x40") << true;
    }
    void longEntryReadsAsItsPieces() {
        QFETCH(QByteArray, odd);
        QFETCH(bool, last);
        // Ideographs, kana and ASCII in turn: those that CP932 writes and reads back as themselves.
        QString shown;
        auto add = [&](char16_t c) {
            const QString one(QChar{c});
            const auto bytes = cp932::encode(one);
            if (bytes && cp932::decode(*bytes) == one) shown += one;
        };
        for (int i = 0; shown.size() < 100'000; ++i) {
            add(char16_t(0x4E00 + (i * 37) % 0x5000));
            add(char16_t(0x3041 + i % 86));
            add(char16_t(0x30A1 + i % 90));
            if (i % 7 == 0) shown += QStringLiteral(" day 12\r\n");
        }
        const auto run = cp932::encode(shown);
        QVERIFY(run && run->size() > 100'000);
        QCOMPARE(entryBytesToText(*run), cp932::decode(*run));
        // Written back through the reverse of the table, as the converter writes it, also with a
        // character that is written as another one's code or has no code at all.
        const auto written = textToEntryBytes(shown);
        QVERIFY(written);
        QCOMPARE(*written, *run);
        for (const QString& other :
             {QStringLiteral("\u301C"), QStringLiteral("\u00A5"), QStringLiteral("\U0001F600")}) {
            const auto mine = textToEntryBytes(shown + other);
            const auto converter = cp932::encode(shown + other);
            QCOMPARE(mine.ok(), converter.ok());
            QCOMPARE(mine ? *mine : mine.error(), converter ? *converter : converter.error());
        }
        const QByteArray whole = last ? *run + odd : *run + odd + *run;
        QCOMPARE(entryBytesToText(whole), entryBytesToText(*run) + entryBytesToText(odd) +
                                              (last ? QString() : entryBytesToText(*run)));
        const auto back = textToEntryBytes(entryBytesToText(whole));
        QVERIFY(back);
        QCOMPARE(*back, whole);
    }

    // The quick look at the password field never says yes where the password test says no: a
    // load that trusts it skips its check of the whole file only for entries that open.
    void passwordFieldSeenFirstOpensTheEntry() {
        const DiaryState& s = tablesSetUpOnce();
        std::mt19937 random(20);
        int opened = 0;
        for (int round = 0; round < 3000; ++round) {
            const qint32 saved = qint32(random() % 3) - 1 + (round % 2 ? 42 : -7);
            const qint32 given = round % 5 == 0 ? saved + 1 : saved;
            // The field, then anything at all: line breaks, bytes of no code, lower-case pairs.
            QByteArray record = passwordField(saved) + randomBytes(int(random() % 40), random());
            QByteArray content = encipher(record, saved, s.ENC_TABLE);
            if (round % 7 == 0) content = content.toLower();
            if (round % 11 == 0) content.insert(int(random() % 20), ' ');
            const bool seen = opensWithPasswordField(content, given, s.DEC_TABLE);
            const bool test =
                passwordTest(readPlainRecord(decipher(content, given, s.DEC_TABLE)).text, given);
            if (seen && !test) QFAIL(content.constData());
            opened += seen;
        }
        QVERIFY(opened > 1000);  // and it says yes for the usual entry
    }

    void plainRecordOfLongTexts() {
        for (const QString& text : {QString(100000, u'x'), QString(50000, u'日')}) {
            const auto record = plainRecord(1234, text);
            QVERIFY(record);
            QVERIFY(record->startsWith("00001234"));
            QVERIFY(record->endsWith("\r\n"));
            QCOMPARE(record->size(), 8 + 100000 + 2);  // both texts are 100000 bytes of CP932
            QCOMPARE(readPlainRecord(*record).text.mid(8), text);
        }
    }
};

QTEST_APPLESS_MAIN(TestCodecFastPaths)
#include "test_codec_fast_paths.moc"
