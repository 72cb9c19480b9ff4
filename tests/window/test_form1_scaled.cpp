// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a small screen at the scale factors desktops use (run at 1, 1.5 and 2): captions
// in their drawn fonts and whole, every control inside the window, and the window on the screen.

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include "window/entry_text_box.h"
#include "window_diary.h"

using namespace velmora;
using velmora::testing::WindowDiary;

class TestForm1Scaled final : public QObject {
    Q_OBJECT
private slots:
    void captionsKeepTheirDrawnFonts_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("rightNeighbour");
        // Digits may differ in width, so several dates are tried against the same label.
        const QStringList dates{"2000/05/13", "1999/12/31", "2078/08/08", "2000/00/00"};
        QTest::newRow("date") << "Label6" << dates << 18.0 << true << false << "Text1";
        QTest::newRow("status") << "Label5"
                                << QStringList{"Ｓａｖｉｎｇ．．．", "Ｌｏａｄｉｎｇ．．．"}
                                << 15.75 << true << true << "Text1";
        QTest::newRow("password") << "Label1" << QStringList{"パスワード"} << 9.0 << false << false
                                  << "Text2";
        QTest::newRow("font size")
            << "Label2" << QStringList{"文字サイズ"} << 9.0 << false << false << "Text3";
        QTest::newRow("line count caption")
            << "Label3" << QStringList{"ロード時の行数"} << 9.0 << false << false << "Label4";
    }
    void captionsKeepTheirDrawnFonts() {
        QFETCH(QString, label);
        QFETCH(QStringList, captions);
        QFETCH(qreal, points);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QString, rightNeighbour);
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* shown = diary.control<QLabel>(label.toLatin1().constData());
        // Only direct children of the form count, since the rectangles compared below must share
        // one coordinate system and controls have inner widgets of their own.
        const QWidget* neighbour =
            diary.form->findChild<QWidget*>(rightNeighbour, Qt::FindDirectChildrenOnly);
        QVERIFY(shown && neighbour);

        // The size is compared in points, which do not depend on the scale factor.
        QCOMPARE(shown->font().pointSizeF(), points);
        QCOMPARE(shown->font().bold(), bold);
        QCOMPARE(shown->font().italic(), italic);
        QVERIFY(shown->geometry().left() >= 0);
        QVERIFY2(shown->geometry().right() < neighbour->geometry().left(),
                 qPrintable(QStringLiteral("%1 reaches %2, %3 starts at %4")
                                .arg(label)
                                .arg(shown->geometry().right())
                                .arg(rightNeighbour)
                                .arg(neighbour->geometry().left())));
        for (const QString& caption : captions) {
            if (label == u"Label4") diary.form->Label4_setCaption(caption);  // fitted to each
            QCOMPARE(shown->font().pointSizeF(), points);
            velmora::testing::verifyShowsWhole(shown, caption, neighbour);
            // A check that fails inside the helper returns only from the helper, so the loop has
            // to stop here by itself.
            if (QTest::currentTestFailed()) return;
        }
        // No other control lies under the caption.
        for (const QWidget* other :
             diary.form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (other != shown)
                QVERIFY2(!other->geometry().intersects(shown->geometry()),
                         qPrintable(other->objectName()));
        }
    }

    void framedControlsDrawEveryBorder_data() {
        QTest::addColumn<QString>("control");
        for (const char* name : {"Text1", "Text2", "Text3", "Label4"}) QTest::newRow(name) << name;
    }
    void framedControlsDrawEveryBorder() {
        QFETCH(QString, control);
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        const QWidget* framed =
            diary.form->findChild<QWidget*>(control, Qt::FindDirectChildrenOnly);
        QVERIFY(framed);
        // The window as the screen shows it, in device pixels.
        const QImage shot = diary.form->grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        // Turns a logical position into a device pixel: at scale 1.5 the point 10,20 is read at
        // 15,30.
        auto at = [&](QPointF p) { return shot.pixelColor((p * scale).toPoint()); };
        const QRectF box = framed->geometry();
        // The middle of the control gives its background colour, with which the edge is compared.
        const QColor inside = at(box.center());
        struct Side {
            const char* name;
            QPointF from, step;  // from 3 pixels inside the side, towards the outside
        };
        // Each side is sampled at three quarters of its length, away from the corners and the
        // middle.
        const Side sides[] = {
            {"top", {box.left() + box.width() * 0.75, box.top() + 3}, {0, -1}},
            {"bottom", {box.left() + box.width() * 0.75, box.bottom() - 2}, {0, 1}},
            {"left", {box.left() + 3, box.top() + box.height() * 0.75}, {-1, 0}},
            {"right", {box.right() - 2, box.top() + box.height() * 0.75}, {1, 0}},
        };
        for (const Side& side : sides) {
            // Six steps from the start is clear of the control: at the top it goes from 3 inside
            // to 3 above the edge.
            const QColor outside = at(side.from + 6 * side.step);
            bool drawn = false;
            // Moves by half a device pixel, which is 0.5 at scale 1 and 0.25 at scale 2, so that a
            // line one device pixel wide is not stepped over.
            for (qreal d = 0; d <= 5 && !drawn; d += 0.5 / scale) {
                const QColor c = at(side.from + d * side.step);
                // A border must differ from both colours. A box that merely stands out from the
                // window has no line of its own and fails.
                drawn = c != inside && c != outside;
            }
            QVERIFY2(drawn, side.name);
        }
    }

    void windowOpensOnTheScreen() {
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        const QRect area = diary.form->screen()->availableGeometry();
        // The window manager adds the frame some time after the window is shown. Until then both
        // sizes are equal and the position would be measured without a title bar.
        QTRY_VERIFY(diary.form->frameGeometry().size() != diary.form->size());
        const QRect frame = diary.form->frameGeometry();
        // Its title bar stays on the screen, where the window can be taken and moved; when the
        // window fits, it is centred.
        QVERIFY2(area.contains(frame.topLeft()),
                 qPrintable(QStringLiteral("frame at %1,%2 on %3 x %4")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(area.width())
                                .arg(area.height())));
        // One pixel is allowed, since an odd difference in size cannot be halved exactly. A frame
        // wider than the screen need only have its top left corner on it.
        if (frame.width() <= area.width())
            QVERIFY(qAbs(frame.center().x() - area.center().x()) <= 1);
        if (frame.height() <= area.height())
            QVERIFY(qAbs(frame.center().y() - area.center().y()) <= 1);
    }
};

// Qt fixes the scale factor when the application object is made, so each factor needs a run of its
// own.
QTEST_MAIN(TestForm1Scaled)
#include "test_form1_scaled.moc"
