// SPDX-License-Identifier: GPL-3.0-or-later
// Two versions of a day lined up line by line, as velmora-tool conflicts shows them.

#include <QTest>

#include "tool/line_diff.h"

using velmora::tool::DiffLine;
using velmora::tool::diffLines;

namespace {

// "  line", "- line", "+ line", one per line of the comparison.
QStringList marked(const QList<DiffLine>& lines) {
    QStringList out;
    for (const DiffLine& line : lines)
        out << (line.side == DiffLine::Side::Both    ? QStringLiteral("  ")
                : line.side == DiffLine::Side::First ? QStringLiteral("- ")
                                                     : QStringLiteral("+ ")) +
                   line.text;
    return out;
}

}  // namespace

class TestLineDiff final : public QObject {
    Q_OBJECT
private slots:
    void linesLineUp_data() {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the same") << QStringList{"a", "b"} << QStringList{"a", "b"}
                                  << QStringList{"  a", "  b"};
        QTest::newRow("a line added in the middle")
            << QStringList{"a", "c"} << QStringList{"a", "b", "c"}
            << QStringList{"  a", "+ b", "  c"};
        QTest::newRow("a line gone at the end")
            << QStringList{"a", "b"} << QStringList{"a"} << QStringList{"  a", "- b"};
        QTest::newRow("one line changed between common ones")
            << QStringList{"朝", "雨", "夜"} << QStringList{"朝", "晴れ", "夜"}
            << QStringList{"  朝", "- 雨", "+ 晴れ", "  夜"};
        QTest::newRow("a line moved keeps the longer common run")
            << QStringList{"x", "a", "b", "c"} << QStringList{"a", "b", "c", "x"}
            << QStringList{"- x", "  a", "  b", "  c", "+ x"};
        QTest::newRow("nothing in common")
            << QStringList{"a"} << QStringList{"b"} << QStringList{"- a", "+ b"};
    }
    void linesLineUp() {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(QStringList, expected);
        QCOMPARE(marked(diffLines(first, second)), expected);
    }

    // Texts too long to line up cheaply are given whole, one after the other, still framed by
    // the lines they share at the start and the end.
    void longTextsAreGivenWhole() {
        QStringList first{"head"}, second{"head"};
        for (int i = 0; i < 3000; ++i) {
            first << QStringLiteral("a%1").arg(i);
            second << QStringLiteral("b%1").arg(i);
        }
        first << "tail";
        second << "tail";
        const QStringList lines = marked(diffLines(first, second));
        QCOMPARE(lines.size(), 2 + 6000);
        QCOMPARE(lines.first(), QStringLiteral("  head"));
        QCOMPARE(lines[1], QStringLiteral("- a0"));
        QCOMPARE(lines[3001], QStringLiteral("+ b0"));
        QCOMPARE(lines.last(), QStringLiteral("  tail"));
    }
};

QTEST_GUILESS_MAIN(TestLineDiff)
#include "test_line_diff.moc"
