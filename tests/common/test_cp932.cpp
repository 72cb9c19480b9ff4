// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>

#include "common/cp932.h"

using namespace velmora;

// Pins the CP932 conversions in both directions with tables of texts and bytes. Encoding either
// gives exact bytes or fails with the characters that have no form, while decoding always gives a
// text, with U+FFFD where bytes make no sense. Some characters share bytes with a look-alike, so
// the last test joins both directions to show what a text turns into once stored.
class TestCp932 final : public QObject {
    Q_OBJECT
private slots:
    // Bytes pinned against Microsoft's code page 932.
    void encodes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << "abc 123" << QByteArray("abc 123");
        QTest::newRow("hiragana and kanji") << "今日は" << QByteArray::fromHex("8DA193FA82CD");
        QTest::newRow("half-width katakana") << "ｱｲ" << QByteArray::fromHex("B1B2");
        QTest::newRow("NEC special: circled one") << "①" << QByteArray::fromHex("8740");
        QTest::newRow("IBM extension") << "髙" << QByteArray::fromHex("FBFC");
        // Best-fit characters that Japanese input methods produce.
        QTest::newRow("wave dash") << "〜" << QByteArray::fromHex("8160");
        QTest::newRow("minus sign") << "−" << QByteArray::fromHex("817C");
        // Shares byte 5C with the backslash, so decoding cannot bring the yen sign back: the byte
        // reads as a backslash.
        QTest::newRow("yen sign") << "¥" << QByteArray("\\");
        QTest::newRow("double vertical line") << "‖" << QByteArray::fromHex("8161");
        QTest::newRow("em dash") << "—" << QByteArray::fromHex("815C");
    }
    void encodes() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const auto encoded = cp932::encode(text);
        QVERIFY(encoded.ok());
        QCOMPARE(*encoded, bytes);
    }

    void refusesWhatItCannotHold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        // The emoji is two UTF-16 units, yet it must be named whole, without the kanji around it
        // that do encode.
        QTest::newRow("emoji") << "今日😀晴れ"
                               << "😀";
        QTest::newRow("accented latin") << "café"
                                        << "é";
        QTest::newRow("hangul") << "한"
                                << "한";
        // Built from a QChar because a UTF-8 literal cannot hold half of a surrogate pair.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QString(QChar(0xD800));
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << QString(QChar(0x00A0));
    }
    void refusesWhatItCannotHold() {
        QFETCH(QString, text);
        QFETCH(QString, named);
        const auto encoded = cp932::encode(text);
        QVERIFY(!encoded.ok());
        QCOMPARE(encoded.error(), named);
        // The error of a failed encode and this list must stay the same text.
        QCOMPARE(cp932::unencodableCharacters(text), named);
    }

    void listsEachUnencodableCharacterOnce() {
        // The second é is dropped and 今 is skipped, which leaves the rest in order of first
        // appearance.
        QCOMPARE(cp932::unencodableCharacters(u"é今é😀"), QStringLiteral("é😀"));
        QCOMPARE(cp932::unencodableCharacters(u"今日〜"), QString());
    }

    void decodeIsTotal_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("valid") << QByteArray::fromHex("8DA193FA") << "今日";
        QTest::newRow("undefined lead byte") << QByteArray::fromHex("A0") << "\uFFFD";
        QTest::newRow("lead byte at end") << QByteArray::fromHex(
                                                 "41"
                                                 "88")
                                          << "A\uFFFD";
        // Only FD is replaced; decoding picks up again at the next byte, so B survives.
        QTest::newRow("bad byte mid-text") << QByteArray::fromHex("41FD42") << "A\uFFFDB";
        QTest::newRow("yen position is backslash") << QByteArray("\\") << "\\";
    }
    void decodeIsTotal() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(cp932::decode(bytes), text);
    }

    void roundTripShowsWhatTheFileWillHold() {
        // The wave dash U+301C encodes to 8160, which decodes to the full-width tilde U+FF5E: a
        // different character that looks much the same.
        QCOMPARE(cp932::roundTrip(u"波〜線"), QStringLiteral("波～線"));
        QCOMPARE(cp932::roundTrip(u"¥100"), QStringLiteral("\\100"));
        QCOMPARE(cp932::roundTrip(u"plain 今日"), QStringLiteral("plain 今日"));
        // Unencodable characters are left for the caller to refuse.
        QCOMPARE(cp932::roundTrip(u"〜😀"), QStringLiteral("～😀"));
    }
};

QTEST_APPLESS_MAIN(TestCp932)
#include "test_cp932.moc"
