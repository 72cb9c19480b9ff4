// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include <iterator>
#include <random>

#include "common/line_breaks.h"

using namespace velmora;

// Pins the two conversions between a text with CR LF line breaks and the form the text box holds,
// where LF is a break and U+2028 stands for an LF that is not one. Small tables fix the rules case
// by case, then a round trip checks that stored entries survive the box. Last, random long texts
// are compared with a plain loop that restates the same rules, so a change of rule must be made in
// the tables and in that loop.
class TestLineBreaks final : public QObject {
    Q_OBJECT
private slots:
    void toCrLf_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("crlf");
        QTest::newRow("no breaks") << "abc"
                                   << "abc";
        QTest::newRow("newline") << "a\nb"
                                 << "a\r\nb";
        QTest::newRow("trailing newline") << "a\n"
                                          << "a\r\n";
        QTest::newRow("empty lines") << "\n\n"
                                     << "\r\n\r\n";
        QTest::newRow("already crlf") << "a\r\nb"
                                      << "a\r\nb";
        QTest::newRow("lone cr") << "a\rb"
                                 << "a\r\nb";
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << "a\r\nb";
        // The box's form of an LF that is an ordinary character of its line.
        QTest::newRow("line separator is a lone LF") << QStringLiteral("a\u2028b") << "a\nb";
        QTest::newRow("break first") << "\nab"
                                     << "\r\nab";
        QTest::newRow("lone cr last") << "ab\r"
                                      << "ab\r\n";
        // The first CR has no LF after it and is a break of its own; the second pairs with the LF.
        // Two breaks come out, not one or three.
        QTest::newRow("cr before crlf") << "a\r\r\nb"
                                        << "a\r\n\r\nb";
        QTest::newRow("separator last") << QStringLiteral("ab\u2029") << "ab\r\n";
        // Taken in turn: CR gives CR LF, U+2028 gives a bare LF, LF gives CR LF, and the closing
        // pair stays as it is.
        QTest::newRow("only breaks") << QStringLiteral("\r\u2028\n\r\n") << "\r\n\n\r\n\r\n";
    }
    void toCrLf() {
        QFETCH(QString, box);
        QFETCH(QString, crlf);
        QCOMPARE(velmora::toCrLf(box), crlf);
    }

    void fromCrLf_data() {
        QTest::addColumn<QString>("crlf");
        QTest::addColumn<QString>("box");
        QTest::newRow("crlf") << "a\r\nb\r\n"
                              << "a\nb\n";
        QTest::newRow("lone cr") << "a\rb"
                                 << "a\nb";
        QTest::newRow("lone lf becomes a line separator") << "a\nb" << QStringLiteral("a\u2028b");
        QTest::newRow("no breaks") << "abc"
                                   << "abc";
        QTest::newRow("crlf first") << "\r\nab"
                                    << "\nab";
        QTest::newRow("lone cr last") << "ab\r"
                                      << "ab\n";
        QTest::newRow("cr before crlf") << "a\r\r\nb"
                                        << "a\n\nb";
        // The first LF belongs to the pair and is used up with it, so only the second one is lone.
        QTest::newRow("lf after crlf is a line separator")
            << "a\r\n\nb" << QStringLiteral("a\n\u2028b");
    }
    void fromCrLf() {
        QFETCH(QString, crlf);
        QFETCH(QString, box);
        QCOMPARE(velmora::fromCrLf(crlf), box);
    }

    // An entry as stored goes into the box and comes back unchanged, lone LFs included.
    void entryComesBackFromTheBoxUnchanged_data() {
        // No row holds a lone CR, because that would not come back: "a\rb" becomes "a\nb" in the
        // box and then "a\r\nb".
        QTest::addColumn<QString>("crlf");
        QTest::newRow("lone LF inside a line") << "a\nb\r\nc";
        QTest::newRow("lone LFs first and last") << "\nab\n";
        QTest::newRow("LF after a line break") << "a\r\n\nb";
        QTest::newRow("LFs only") << "\n\n";
        QTest::newRow("CR LF only") << "a\r\n\r\nb\r\n";
    }
    void entryComesBackFromTheBoxUnchanged() {
        QFETCH(QString, crlf);
        QCOMPARE(velmora::toCrLf(velmora::fromCrLf(crlf)), crlf);
    }

    // Long texts of random characters and breaks, against the rules applied one character at a
    // time: the conversions copy whole runs and blocks, and their ends are where they could go
    // wrong. Breaks come close together, or far apart with runs longer than a block between.
    void longTextsFollowTheRulesCharacterByCharacter_data() {
        // A break is drawn once in lettersPerBreak + 1 picks, so 1 gives about a letter between
        // breaks and 40 about forty.
        QTest::addColumn<int>("lettersPerBreak");
        QTest::newRow("breaks close together") << 1;
        QTest::newRow("breaks far apart") << 40;
    }
    void longTextsFollowTheRulesCharacterByCharacter() {
        QFETCH(int, lettersPerBreak);
        const QString breaks[] = {QStringLiteral("\r"), QStringLiteral("\n"),
                                  QStringLiteral("\r\n"), QStringLiteral("\u2028"),
                                  QStringLiteral("\u2029")};
        const char16_t letters[] = {u'a', u'日', u'b'};
        // The fixed seed gives the same texts on each run, so a failure can be repeated.
        std::mt19937 random(7);
        for (int round = 0; round < 200; ++round) {
            QString text;
            // Lengths run from 0, the empty text, up to 299 for the close breaks and 3224 for the
            // far ones. A CR LF drawn last can add one more.
            const auto length = static_cast<int>(random() % (75 * (lettersPerBreak + 3)));
            while (text.size() < length) {
                if (random() % (lettersPerBreak + 1) == 0)
                    text += breaks[random() % std::size(breaks)];
                else
                    text += QChar(letters[random() % std::size(letters)]);
            }

            QString crlf, box;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text[i];
                // Pairs are looked for in the finished text, not noted when drawn, since a CR
                // followed by a separately drawn LF is a pair too. The bound is tested first so
                // that a CR at the end reads nothing past it.
                const bool crlfPair = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
                if (c == QChar(0x2028))
                    crlf += u'\n';
                else if (c == u'\r' || c == u'\n' || c == QChar(0x2029))
                    crlf += u"\r\n";
                else
                    crlf += c;
                if (c == u'\r')
                    box += u'\n';
                else if (c == u'\n')
                    box += QChar(0x2028);
                else
                    box += c;
                // Steps over the LF, already covered by its CR. Otherwise one pair would count as
                // two breaks in crlf, and would leave a stray U+2028 in box.
                if (crlfPair) ++i;
            }
            QCOMPARE(velmora::toCrLf(text), crlf);
            // Gets the same text as toCrLf, so it also meets U+2028 and U+2029, which it must pass
            // through unchanged.
            QCOMPARE(velmora::fromCrLf(text), box);
        }
    }
};

QTEST_APPLESS_MAIN(TestLineBreaks)
#include "test_line_breaks.moc"
