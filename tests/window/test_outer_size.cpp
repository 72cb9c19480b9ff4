// SPDX-License-Identifier: GPL-3.0-or-later
// The window's outer size worked out from what the window knows of itself and its frame, with
// no window: the twips reported and asked for, the minimum, the frame taken out once known,
// and where Text1 ends.

#include <QTest>

#include "window/outer_size.h"

using namespace velmora;

Q_DECLARE_METATYPE(std::optional<QMargins>)

namespace {

// openbox's frame at a scale of 1: 4 pixels on each side, a 23-pixel title bar.
const QSize kFrame{8, 27};

WindowMetrics metricsOf(QSize inner, QSize frame, qreal scale = 1,
                        std::optional<QMargins> screenFrame = std::nullopt,
                        std::optional<QSize> screenInner = std::nullopt) {
    WindowMetrics metrics;
    metrics.inner = inner;
    metrics.frame = frame;
    metrics.scale = scale;
    metrics.screenFrame = screenFrame;
    metrics.screenInner = screenInner;
    metrics.available = QSize(1280, 800);
    return metrics;
}

// The same window after it was sized for an outer size, as the next start sizes it from the
// settings file; `screenFrame` in screen pixels, as the X server reports it.
WindowMetrics sizedFor(const WindowMetrics& before, double width, double height) {
    const OuterSize outer(before);
    WindowMetrics after = before;
    after.inner = QSize(outer.innerLengthFor(width, Qt::Horizontal),
                        outer.innerLengthFor(height, Qt::Vertical));
    after.screenInner = QSize(toScreenPixels(after.inner.width(), before.scale),
                              toScreenPixels(after.inner.height(), before.scale));
    return after;
}

}  // namespace

class TestOuterSize final : public QObject {
    Q_OBJECT
private slots:
    void outerSizeCountsTheFrame_data() {
        QTest::addColumn<QSize>("inner");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<std::optional<QMargins>>("screenFrame");
        QTest::addColumn<std::optional<QSize>>("screenInner");
        QTest::addColumn<QSizeF>("twips");
        const std::optional<QMargins> none;
        const std::optional<QMargins> screenFrame = QMargins(4, 24, 4, 4);
        QTest::newRow("before the frame is known") << QSize(592, 406) << QSize(0, 0) << 1.0 << none
                                                   << std::optional<QSize>() << QSizeF(8880, 6090);
        QTest::newRow("framed at 1") << QSize(592, 407) << kFrame << 1.0 << none
                                     << std::optional<QSize>() << QSizeF(9000, 6510);
        QTest::newRow("framed at 1, the screen's frame unused")
            << QSize(592, 407) << kFrame << 1.0 << screenFrame << std::optional<QSize>()
            << QSizeF(9000, 6510);
        // 900 x 600 screen pixels and a frame of 8 x 28.
        QTest::newRow("framed at 1.5, in screen pixels")
            << QSize(600, 400) << QSize(5, 19) << 1.5 << screenFrame << std::optional<QSize>()
            << QSizeF(9080, 6280);
        // 601 device-independent pixels are 901.5 screen pixels: Qt asked for 902, the X
        // server gave 901, and 901 is what is on screen.
        QTest::newRow("1.5, the server's own size")
            << QSize(601, 400) << QSize(5, 19) << 1.5 << screenFrame
            << std::optional<QSize>(QSize(901, 600)) << QSizeF(9090, 6280);
        QTest::newRow("1.5, a server size from before a resize is not taken")
            << QSize(601, 400) << QSize(5, 19) << 1.5 << screenFrame
            << std::optional<QSize>(QSize(850, 600)) << QSizeF(9100, 6280);
        QTest::newRow("1.5, no frame from the server: device-independent pixels")
            << QSize(600, 400) << QSize(5, 19) << 1.5 << none << std::optional<QSize>()
            << QSizeF(9075, 6285);
        QTest::newRow("1.5, before the frame is known")
            << QSize(600, 400) << QSize(0, 0) << 1.5 << screenFrame << std::optional<QSize>()
            << QSizeF(9000, 6000);
    }
    void outerSizeCountsTheFrame() {
        QFETCH(QSize, inner);
        QFETCH(QSize, frame);
        QFETCH(qreal, scale);
        QFETCH(std::optional<QMargins>, screenFrame);
        QFETCH(std::optional<QSize>, screenInner);
        QFETCH(QSizeF, twips);
        const OuterSize outer(metricsOf(inner, frame, scale, screenFrame, screenInner));
        QCOMPARE(outer.outerTwips(Qt::Horizontal), twips.width());
        QCOMPARE(outer.outerTwips(Qt::Vertical), twips.height());
    }

    // The size stored at closing sizes the window at the next start: it must come back as it
    // was, and never creep by a pixel or a frame from start to start.
    void storedSizeComesBackAtEveryStart_data() {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSizeF>("stored");
        QTest::addColumn<QSizeF>("shown");
        QTest::newRow("1, the minimum") << 1.0 << QSizeF(9000, 6510) << QSizeF(9000, 6510);
        QTest::newRow("1, larger") << 1.0 << QSizeF(12345, 9000) << QSizeF(12345, 9000);
        QTest::newRow("1, between pixels: the next one")
            << 1.0 << QSizeF(12340, 9001) << QSizeF(12345, 9015);
        QTest::newRow("1, below the minimum") << 1.0 << QSizeF(100, 100) << QSizeF(9000, 6510);
        QTest::newRow("1, beyond the screen") << 1.0 << QSizeF(1e9, 1e9) << QSizeF(19200, 12000);
        QTest::newRow("1.5, the minimum") << 1.5 << QSizeF(9000, 6500) << QSizeF(9010, 6510);
        QTest::newRow("2, larger") << 2.0 << QSizeF(12345, 9000) << QSizeF(12345, 9000);
    }
    void storedSizeComesBackAtEveryStart() {
        QFETCH(qreal, scale);
        QFETCH(QSizeF, stored);
        QFETCH(QSizeF, shown);
        const std::optional<QMargins> screenFrame =
            qFuzzyCompare(scale, 1.0) ? std::nullopt : std::optional(QMargins(4, 24, 4, 4));
        WindowMetrics window = metricsOf(QSize(592, 407), kFrame, scale, screenFrame);
        QSizeF asked = stored;
        for (int start = 1; start <= 3; ++start) {
            window = sizedFor(window, asked.width(), asked.height());
            const OuterSize outer(window);
            const QSizeF got(outer.outerTwips(Qt::Horizontal), outer.outerTwips(Qt::Vertical));
            QVERIFY2(got == shown, qPrintable(QStringLiteral("start %1: %2 x %3")
                                                  .arg(start)
                                                  .arg(got.width())
                                                  .arg(got.height())));
            asked = got;  // stored at closing
        }
    }

    // A Wayland compositor draws a frame it never tells of: the size stored means the outer
    // size there too, and opens the window at the inner size it has under X with the frame it
    // was drawn for.
    void untoldFrameCountsAsTheDrawnOne_data() {
        QTest::addColumn<QSizeF>("stored");
        QTest::newRow("the minimum") << QSizeF(9000, 6510);
        QTest::newRow("larger") << QSizeF(12345, 9000);
    }
    void untoldFrameCountsAsTheDrawnOne() {
        QFETCH(QSizeF, stored);
        WindowMetrics x = metricsOf(QSize(592, 407), kFrame);
        WindowMetrics wayland = metricsOf(QSize(592, 407), QSize(0, 0));
        wayland.assumedFrame = OuterSize::kDrawnFrame;
        for (int start = 1; start <= 3; ++start) {
            x = sizedFor(x, stored.width(), stored.height());
            wayland = sizedFor(wayland, stored.width(), stored.height());
            QCOMPARE(wayland.inner, x.inner);
            const OuterSize outer(wayland);
            QCOMPARE(QSizeF(outer.outerTwips(Qt::Horizontal), outer.outerTwips(Qt::Vertical)),
                     stored);
            stored = QSizeF(outer.outerTwips(Qt::Horizontal), outer.outerTwips(Qt::Vertical));
        }
        // Where the toolkit draws the frame itself, it becomes known after all and takes the
        // place of the one assumed.
        WindowMetrics told = wayland;
        told.frame = QSize(20, 40);
        QCOMPARE(OuterSize(told).innerOnceFramed(std::nullopt, std::nullopt),
                 wayland.inner + OuterSize::kDrawnFrame - QSize(20, 40));
    }

    void belowMinimumComparesWholePixels_data() {
        QTest::addColumn<QSize>("inner");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<bool>("low");
        QTest::newRow("at the minimum") << QSize(592, 407) << false << false;
        QTest::newRow("a pixel narrower") << QSize(591, 407) << true << false;
        QTest::newRow("a pixel lower") << QSize(592, 406) << false << true;
    }
    void belowMinimumComparesWholePixels() {
        QFETCH(QSize, inner);
        QFETCH(bool, narrow);
        QFETCH(bool, low);
        const OuterSize outer(metricsOf(inner, kFrame));
        QCOMPARE(outer.belowMinimum(Qt::Horizontal), narrow);
        QCOMPARE(outer.belowMinimum(Qt::Vertical), low);
    }

    void minimumLeavesTheFrameOut() {
        const OuterSize::Minimum atOne = OuterSize(metricsOf(QSize(700, 500), kFrame)).minimum();
        QCOMPARE(atOne.across.minimum, 592);
        QCOMPARE(atOne.down.minimum, 407);  // 6500 twips are 433.3 pixels: 434 outer
        QVERIFY(!atOne.withBase);
        // At 1.5 the 900 x 650 screen pixels less a frame of 8 x 28, in screen pixels.
        const OuterSize::Minimum scaled =
            OuterSize(metricsOf(QSize(700, 500), QSize(5, 19), 1.5, QMargins(4, 24, 4, 4)))
                .minimum();
        QVERIFY(scaled.withBase);
        QVERIFY(toScreenPixels(scaled.across.minimum, 1.5) + 8 >= 900);
        QCOMPARE(scaled.across.minimum, minimumSizeHintsFor(892, 1.5).minimum);
        QCOMPARE(scaled.down.minimum, minimumSizeHintsFor(622, 1.5).minimum);
        QCOMPARE(scaled.across.base, minimumSizeHintsFor(892, 1.5).base);
    }

    void frameOnceKnownIsTakenOut_data() {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<std::optional<double>>("askedWidth");
        QTest::addColumn<QSize>("inner");
        QTest::newRow("1: the frame out of the size")
            << 1.0 << std::optional<double>() << QSize(592, 407);
        QTest::newRow("1: what was asked does not matter")
            << 1.0 << std::optional<double>(12000) << QSize(592, 407);
        // In screen pixels the size asked for is asked again: 12000 twips are 1200 screen
        // pixels, less 8 of frame, 795 device-independent pixels; the height, not asked, is
        // the widget's 434 pixels taken as the outer size.
        QTest::newRow("1.5: asked again") << 1.5 << std::optional<double>(12000) << QSize(795, 415);
    }
    void frameOnceKnownIsTakenOut() {
        QFETCH(qreal, scale);
        QFETCH(std::optional<double>, askedWidth);
        QFETCH(QSize, inner);
        const std::optional<QMargins> screenFrame =
            qFuzzyCompare(scale, 1.0) ? std::nullopt : std::optional(QMargins(4, 24, 4, 4));
        const OuterSize outer(metricsOf(QSize(600, 434), kFrame, scale, screenFrame));
        QCOMPARE(outer.innerOnceFramed(askedWidth, std::nullopt), inner);
    }

    void text1FollowsTheWindow_data() {
        QTest::addColumn<QSizeF>("outer");
        QTest::addColumn<QSize>("inner");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSize>("box");
        QTest::newRow("the minimum, a thin frame")
            << QSizeF(9000, 6510) << QSize(592, 407) << 1.0 << QSize(433, 394);
        QTest::newRow("larger") << QSizeF(15000, 9000) << QSize(992, 573) << 1.0 << QSize(833, 560);
        QTest::newRow("a thick frame keeps the drawn distance to the edges")
            << QSizeF(9000, 6510) << QSize(580, 390) << 1.0 << QSize(421, 377);
        // 434 pixels would put the box's inner right edge between two device pixels.
        QTest::newRow("1.5 gives up a pixel")
            << QSizeF(9015, 6510) << QSize(593, 407) << 1.5 << QSize(433, 393);
        QTest::newRow("1 keeps it")
            << QSizeF(9015, 6510) << QSize(593, 407) << 1.0 << QSize(434, 394);
    }
    void text1FollowsTheWindow() {
        QFETCH(QSizeF, outer);
        QFETCH(QSize, inner);
        QFETCH(qreal, scale);
        QFETCH(QSize, box);
        QCOMPARE(OuterSize::text1Size(outer.width(), outer.height(), inner, 1, scale), box);
    }
};

QTEST_APPLESS_MAIN(TestOuterSize)
#include "test_outer_size.moc"
