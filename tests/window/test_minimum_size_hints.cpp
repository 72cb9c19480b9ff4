// SPDX-License-Identifier: GPL-3.0-or-later
// The minimum and base sizes a window hands to the window manager, played against a window
// manager that keeps the window to its resize increments: a window shrunk below its minimum
// stops at exactly the wanted screen pixels wherever Qt's rounding allows it.

#include <QTest>
#include <algorithm>

#include "window/minimum_size_hints.h"

using namespace velmora;

namespace {

// What an X window manager such as openbox does with a request: the minimum first, then down
// to the base plus a whole number of increments. Qt sends one device-independent pixel as the
// increment whenever it scales.
int sizeGiven(int requested, const MinimumSizeHints& hints, qreal scale) {
    const int minimum = toScreenPixels(hints.minimum, scale);
    const int base = toScreenPixels(hints.base, scale);
    const int increment = std::max(1, toScreenPixels(1, scale));
    const int size = std::max(requested, minimum);
    return base + (size - base) / increment * increment;
}

}  // namespace

class TestMinimumSizeHints : public QObject {
    Q_OBJECT
private slots:
    void shrunkWindowStopsAtTheWantedSize_data() {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("stopsAt");
        // 898 and 625 are the window's own area at its minimum under a frame of 2 x 25.
        QTest::newRow("1, width") << 1.0 << 898 << 898;
        QTest::newRow("1.5, width Qt cannot round to") << 1.5 << 898 << 898;
        QTest::newRow("1.5, height Qt cannot round to") << 1.5 << 625 << 625;
        QTest::newRow("1.5, reachable even size") << 1.5 << 900 << 900;
        QTest::newRow("1.5, reachable odd size") << 1.5 << 899 << 899;
        QTest::newRow("1.75, size Qt cannot round to") << 1.75 << 10 << 10;
        QTest::newRow("2, even size") << 2.0 << 1198 << 1198;
        // Whole increments of 2 from any base Qt can give: the least size above.
        QTest::newRow("2, odd size") << 2.0 << 843 << 844;
        // Qt's increment is one screen pixel here: the minimum alone decides.
        QTest::newRow("1.25, size Qt cannot round to") << 1.25 << 7 << 8;
    }
    void shrunkWindowStopsAtTheWantedSize() {
        QFETCH(qreal, scale);
        QFETCH(int, wanted);
        QFETCH(int, stopsAt);
        const MinimumSizeHints hints = minimumSizeHintsFor(wanted, scale);
        for (const int requested : {1, wanted / 2, wanted - 1, wanted})
            QCOMPARE(sizeGiven(requested, hints, scale), stopsAt);
        // The widget itself may be as small as the window manager makes it.
        QVERIFY(qRound(stopsAt / scale) >= hints.minimum);
    }

    void coveringLengthIsTheLeastThatReaches_data() {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("screenPixels");
        QTest::addColumn<int>("length");
        QTest::newRow("1") << 1.0 << 900 << 900;
        QTest::newRow("1.5, exact") << 1.5 << 900 << 600;
        QTest::newRow("1.5, rounded half up") << 1.5 << 899 << 599;
        QTest::newRow("1.5, unreachable") << 1.5 << 898 << 599;
        QTest::newRow("2, odd") << 2.0 << 867 << 434;
        QTest::newRow("nothing") << 1.5 << 0 << 0;
    }
    void coveringLengthIsTheLeastThatReaches() {
        QFETCH(qreal, scale);
        QFETCH(int, screenPixels);
        QFETCH(int, length);
        QCOMPARE(coveringLength(screenPixels, scale), length);
    }
};

QTEST_APPLESS_MAIN(TestMinimumSizeHints)
#include "test_minimum_size_hints.moc"
