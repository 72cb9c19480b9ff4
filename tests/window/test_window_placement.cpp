// SPDX-License-Identifier: GPL-3.0-or-later
// The window's frame and placement against a fake window manager: when the frame is taken as
// known, where the window is centred, and how a misplaced frame is sent back.

#include <QMoveEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "window/window_placement.h"

using namespace velmora;

namespace {

const QMargins kOpenboxFrame(4, 24, 4, 4);

// A window manager that frames the window when the test says so, and places it in one of the
// ways X window managers were seen to.
class FakeWindowManager final : public PlatformFrame {
public:
    enum class Placing {
        AsAsked,
        // takes a frame position for the inner corner's, as openbox does while still framing
        FramePositionAsInnerCorner,
        // never puts the window where it is asked
        Elsewhere,
    };

    bool exposed = false;
    QMargins frame;       // as reported: nothing until the window is framed
    QMargins drawnFrame;  // as drawn around the window
    QPoint at;            // the frame's top-left corner
    Placing placing = Placing::AsAsked;
    QStringList calls;

    bool isExposed() const override { return exposed; }
    QMargins margins() const override { return frame; }
    QPoint framePosition() const override { return at; }
    void setFramePosition(QPoint frameTopLeft) override {
        calls << QStringLiteral("frame at %1,%2").arg(frameTopLeft.x()).arg(frameTopLeft.y());
        place(placing == Placing::FramePositionAsInnerCorner ? frameTopLeft - innerOffset()
                                                             : frameTopLeft);
    }
    void setInnerPosition(QPoint innerTopLeft) override {
        calls << QStringLiteral("inner at %1,%2").arg(innerTopLeft.x()).arg(innerTopLeft.y());
        place(innerTopLeft - innerOffset());
    }

private:
    QPoint innerOffset() const { return {drawnFrame.left(), drawnFrame.top()}; }
    void place(QPoint frameTopLeft) {
        at = placing == Placing::Elsewhere ? frameTopLeft + QPoint(40, 40) : frameTopLeft;
    }
};

// A window and its placement; the fake stays owned by the placement.
struct PlacedWindow {
    QWidget window;
    FakeWindowManager* manager = new FakeWindowManager;
    WindowPlacement placement{window, std::unique_ptr<PlatformFrame>(manager)};

    explicit PlacedWindow(QSize size = {300, 200}) {
        window.resize(size);
        manager->drawnFrame = kOpenboxFrame;
    }

    // What the window manager reports once it has framed the window.
    void frame(QMargins margins, bool exposed = true) {
        manager->exposed = exposed;
        manager->frame = margins;
        QMoveEvent moved(window.pos(), window.pos());
        QCoreApplication::sendEvent(&window, &moved);
    }

    QPoint centreFor(QSize outer) const {
        const QRect area = window.screen()->availableGeometry();
        return area.topLeft() +
               QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    }
};

}  // namespace

class TestWindowPlacement final : public QObject {
    Q_OBJECT
private slots:
    void frameIsTakenOnlyOncePlausible_data() {
        QTest::addColumn<bool>("exposed");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<QSize>("known");  // empty when the frame is not taken yet
        QTest::newRow("framed") << true << kOpenboxFrame << QSize(8, 28);
        QTest::newRow("not exposed yet") << false << kOpenboxFrame << QSize();
        QTest::newRow("measured against a frame not laid out")
            << true << QMargins(-4, -24, 4, 4) << QSize();
        QTest::newRow("no frame at all") << true << QMargins() << QSize();
        QTest::newRow("frame wider than the window")
            << true << QMargins(150, 24, 150, 4) << QSize();
        QTest::newRow("frame higher than the window")
            << true << QMargins(4, 100, 4, 100) << QSize();
    }
    void frameIsTakenOnlyOncePlausible() {
        QFETCH(bool, exposed);
        QFETCH(QMargins, margins);
        QFETCH(QSize, known);
        PlacedWindow placed;
        QSignalSpy frameKnown(&placed.placement, &WindowPlacement::frameKnown);
        placed.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&placed.window));
        QCOMPARE(placed.placement.frameExtent(), QSize(0, 0));

        placed.frame(margins, exposed);
        placed.frame(margins, exposed);  // reported twice, taken once
        if (known.isEmpty()) {
            QCOMPARE(frameKnown.count(), 0);
            QVERIFY(!placed.placement.frameAdopted());
            return;
        }
        QCOMPARE(frameKnown.count(), 1);
        QCOMPARE(frameKnown.at(0).at(0).toSize(), known);
        QCOMPARE(placed.placement.frameExtent(), known);
    }

    void hiddenWindowHasNoFrame() {
        PlacedWindow placed;
        placed.manager->exposed = true;
        placed.manager->frame = kOpenboxFrame;
        QCOMPARE(placed.placement.frameExtent(), QSize(0, 0));
    }

    void windowIsCentredByItsFrame_data() {
        QTest::addColumn<FakeWindowManager::Placing>("placing");
        QTest::addColumn<QStringList>("calls");  // after the first placement
        QTest::newRow("window manager places as asked")
            << FakeWindowManager::Placing::AsAsked << QStringList();
        QTest::newRow("frame position taken for the inner corner")
            << FakeWindowManager::Placing::FramePositionAsInnerCorner
            << QStringList{QStringLiteral("inner at %1,%2")};
    }
    void windowIsCentredByItsFrame() {
        QFETCH(FakeWindowManager::Placing, placing);
        QFETCH(QStringList, calls);
        PlacedWindow placed;
        placed.manager->placing = placing;
        placed.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&placed.window));
        // Centred before the frame is known: by the frame position, with no frame counted.
        const QPoint centre = placed.centreFor(placed.window.size());
        QCOMPARE(placed.manager->calls,
                 QStringList{QStringLiteral("frame at %1,%2").arg(centre.x()).arg(centre.y())});
        placed.manager->calls.clear();

        placed.frame(kOpenboxFrame);
        // A misplaced frame is sent back by its inner corner, since the frame is known now.
        for (QString& call : calls)
            call =
                call.arg(centre.x() + kOpenboxFrame.left()).arg(centre.y() + kOpenboxFrame.top());
        QCOMPARE(placed.manager->calls, calls);
        QCOMPARE(placed.manager->at, centre);
    }

    void windowLargerThanTheScreenKeepsItsTitleBarOnIt_data() {
        QTest::addColumn<QSize>("oversize");  // beyond the screen's available area
        QTest::newRow("wider") << QSize(300, -200);
        QTest::newRow("higher") << QSize(-200, 300);
        QTest::newRow("both") << QSize(300, 300);
    }
    void windowLargerThanTheScreenKeepsItsTitleBarOnIt() {
        QFETCH(QSize, oversize);
        PlacedWindow placed;
        const QRect area = placed.window.screen()->availableGeometry();
        placed.window.resize(area.size() + oversize);
        placed.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&placed.window));
        placed.frame(kOpenboxFrame);
        placed.placement.centreOnScreen();
        const QPoint at = placed.manager->at;
        QVERIFY2(area.contains(at), qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
        const QSize outer = placed.window.size() + QSize(8, 28);
        // Centred along the side that fits; at the area's edge along the one that does not.
        const QPoint centre = placed.centreFor(outer);
        QCOMPARE(at.x(), oversize.width() > 0 ? area.x() : centre.x());
        QCOMPARE(at.y(), oversize.height() > 0 ? area.y() : centre.y());
    }

    void misplacedFrameIsSentBackAFewTimesAtMost() {
        PlacedWindow placed;
        placed.manager->placing = FakeWindowManager::Placing::Elsewhere;
        placed.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&placed.window));
        placed.frame(kOpenboxFrame);
        for (int i = 0; i < 3 * WindowPlacement::kMaxCentringRetries; ++i)
            placed.frame(kOpenboxFrame);
        QCOMPARE(placed.manager->calls.size(), 1 + WindowPlacement::kMaxCentringRetries);
    }

    void frameIsLeftWhereTheUserPutsItOnceCentred() {
        PlacedWindow placed;
        placed.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&placed.window));
        placed.frame(kOpenboxFrame);
        placed.manager->calls.clear();
        // Within the watch a frame seen elsewhere goes back; after it, it stays where it is.
        placed.manager->at += QPoint(100, 0);
        placed.frame(kOpenboxFrame);
        QCOMPARE(placed.manager->calls.size(), 1);
        QTest::qWait(WindowPlacement::kCentringWatchMs + 2 * WindowPlacement::kCheckIntervalMs);
        placed.manager->calls.clear();
        placed.manager->at += QPoint(100, 0);
        placed.frame(kOpenboxFrame);
        QCOMPARE(placed.manager->calls, QStringList());
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"
