// SPDX-License-Identifier: GPL-3.0-or-later
// The search for a run without a place to break: its quick pass must decide exactly as the
// boundary finder does over each line, on ordinary text and on text made to mislead it.

#include <QRandomGenerator>
#include <QTest>
#include <QTextBoundaryFinder>

#include "window/unbreakable_run.h"

using namespace velmora;

namespace {

bool isLineEnd(QChar c) {
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The text's lines, each with the line end that closes it.
QList<QStringView> linesOf(QStringView text) {
    QList<QStringView> lines;
    qsizetype begin = 0;
    for (qsizetype at = 0; at < text.size(); ++at)
        if (isLineEnd(text[at])) {
            lines << text.sliced(begin, at + 1 - begin);
            begin = at + 1;
        }
    if (begin < text.size()) lines << text.sliced(begin);
    return lines;
}

// The finder over the whole of each line: slow, but the reference.
bool runFoundByFinder(QStringView text, qsizetype length) {
    for (const QStringView line : linesOf(text)) {
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line.data(), line.size());
        qsizetype last = 0;
        for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
            if (at - last >= length) return true;
            last = at;
        }
    }
    return false;
}

// The first position the quick pass takes for a certain break that the finder, reading the whole
// line, does not break at; -1 when there is none.
qsizetype falseCertainBreak(QStringView text) {
    for (const QStringView line : linesOf(text)) {
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line.data(), line.size());
        for (qsizetype at = 1; at < line.size(); ++at) {
            if (!certainlyBreaksBefore(line, at)) continue;
            breaks.setPosition(at);
            if (!breaks.isAtBoundary()) return line.data() - text.data() + at;
        }
    }
    return -1;
}

QString joined(std::initializer_list<QString> parts) {
    QString text;
    for (const QString& part : parts) text += part;
    return text;
}

// Characters whose rules for breaking differ, or look alike and do not: the text is made of runs
// of them, so that short lengths find both answers.
const QStringList kPieces = {
    QStringLiteral("a"),    QStringLiteral("7"),    QStringLiteral(" "),
    QStringLiteral(","),    QStringLiteral("."),    QStringLiteral("("),
    QStringLiteral(")"),    QStringLiteral("\""),   QStringLiteral("-"),
    QStringLiteral("$"),    QStringLiteral("%"),    QStringLiteral("\n"),
    QStringLiteral("\r"),   QStringLiteral("\t"),   QStringLiteral("「"),
    QStringLiteral("」"),   QStringLiteral("ー"),   QStringLiteral("ぁ"),
    QStringLiteral("ッ"),   QStringLiteral("ゝ"),   QStringLiteral("あ"),
    QStringLiteral("ア"),   QStringLiteral("漢"),   QStringLiteral("字"),
    QStringLiteral("、"),   QStringLiteral("。"),   QStringLiteral("！"),
    QStringLiteral("ヴ"),   QString(QChar(0x00A0)), QString(QChar(0x200B)),
    QString(QChar(0x2029)), QString(QChar(0x0301)), QStringLiteral("\U0001F600")};

}  // namespace

class TestUnbreakableRun final : public QObject {
    Q_OBJECT

private slots:
    void decidesAsTheFinderDoes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");  // a run of 1,000 characters without a place to break
        const QString unbroken999(999, u'x');
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("ordinary Japanese, one long line")
            << QStringLiteral("今日は朝から雨が降っていたので、家で本を読んだ。").repeated(300)
            << false;
        QTest::newRow("spaced words") << QStringLiteral("rain again today ").repeated(300) << false;
        // A run ends after the blank that follows it.
        QTest::newRow("998 letters between blanks")
            << joined({QStringLiteral("a "), QString(998, u'x'), QStringLiteral(" b")}) << false;
        QTest::newRow("999 letters between blanks")
            << joined({QStringLiteral("a "), unbroken999, QStringLiteral(" b")}) << true;
        QTest::newRow("1,000 letters at the start")
            << QString(1000, u'y') + QStringLiteral(" b") << true;
        QTest::newRow("1,000 letters at the end")
            << QStringLiteral("a ") + QString(1000, u'y') << true;
        QTest::newRow("1,000 letters after words and lines")
            << QStringLiteral("words on a line\r\n").repeated(50) + QString(1000, u'z') << true;
        // ... and after the line end that follows it.
        QTest::newRow("997 letters on each of two lines")
            << joined({QString(997, u'x'), QStringLiteral("\r\n"), unbroken999}) << false;
        QTest::newRow("998 letters and a line end")
            << joined({QString(998, u'x'), QStringLiteral("\r\n"), unbroken999}) << true;
        // The finder over the whole text sees no break after a letter and a digit that end a line.
        QTest::newRow("a year on each line") << QStringLiteral("2024\r\n").repeated(400) << false;
        QTest::newRow("a version on each line") << QStringLiteral("v2\n").repeated(600) << false;
        // Blanks, punctuation and Japanese characters that hold their neighbours together.
        QTest::newRow("commas between letters") << QStringLiteral("a,").repeated(600) << true;
        QTest::newRow("a blank after an opening bracket")
            << QStringLiteral("( a").repeated(400) << true;
        QTest::newRow("opening corner brackets") << QStringLiteral("「").repeated(1000) << true;
        QTest::newRow("long vowel marks") << QStringLiteral("ー").repeated(1000) << true;
        QTest::newRow("small kana") << QStringLiteral("ぁ").repeated(1000) << true;
        QTest::newRow("iteration marks") << QStringLiteral("ゝ").repeated(1000) << true;
        QTest::newRow("no-break spaces") << QStringLiteral("a\u00A0").repeated(600) << true;
        QTest::newRow("a long vowel mark after each kana")
            << QStringLiteral("カー").repeated(600) << false;
        QTest::newRow("hyphenated letters") << QStringLiteral("a-").repeated(600) << false;
    }
    void decidesAsTheFinderDoes() {
        QFETCH(QString, text);
        QFETCH(bool, found);
        QCOMPARE(runFoundByFinder(text, kLongestWrappedWord), found);  // the case is what it says
        QCOMPARE(hasUnbreakableRun(text), found);
    }

    // Random texts of runs of the characters above, at lengths where they often hold a run.
    void decidesAsTheFinderDoesOnMixedText() {
        QRandomGenerator random(24);
        int found = 0;
        for (int round = 0; round < 4000; ++round) {
            QString text;
            const int runs = 1 + random.bounded(40);
            for (int r = 0; r < runs; ++r)
                text += kPieces[random.bounded(kPieces.size())].repeated(1 + random.bounded(12));
            for (const qsizetype length : {3, 8, 30}) {
                const bool expected = runFoundByFinder(text, length);
                if (hasUnbreakableRun(text, length) != expected)
                    QFAIL(qPrintable(QStringLiteral("length %1: \"%2\"").arg(length).arg(text)));
                found += expected;
            }
            if (const qsizetype at = falseCertainBreak(text); at >= 0)
                QFAIL(qPrintable(QStringLiteral("at %1: \"%2\"").arg(at).arg(text)));
        }
        QVERIFY(found > 1000 && found < 11000);  // both answers were asked for often
    }

    // Every character the quick pass takes for an ideograph breaks before and after another one
    // and itself, and a blank between any two ASCII letters is a break after anything.
    void certainBreaksAreBreaks() {
        for (char16_t c = 0x3000; c < 0xA000; ++c) {
            const QString one(QChar{c});
            const QString text = QStringLiteral("あ") + one + one + QStringLiteral("漢");
            if (!certainlyBreaksBefore(text, 2)) continue;
            QVERIFY2(falseCertainBreak(text) < 0, qPrintable(QString::number(c, 16)));
        }
        const QString letters =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        for (QChar left : letters)
            for (QChar right : letters)
                for (const QString& before : kPieces) {
                    const QString text = before + left + u' ' + right + before;
                    QVERIFY(certainlyBreaksBefore(text, before.size() + 2));
                    QVERIFY2(falseCertainBreak(text) < 0, qPrintable(text));
                }
    }
};

QTEST_APPLESS_MAIN(TestUnbreakableRun)
#include "test_unbreakable_run.moc"
