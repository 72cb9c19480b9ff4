// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar's day numbers, drawn from kept layouts, look exactly as the painter's own centred
// text: in every font and cell size, where the number does not fit, at a scale factor, and after
// the font changes under a layout already kept.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "window/day_numbers.h"

using namespace velmora;

namespace {

QImage blank(QSize size, qreal scale) {
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    return image;
}

}  // namespace

class TestDayNumbers : public QObject {
    Q_OBJECT
private slots:
    void drawnAsThePainterCentresText_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QSize>("cell");
        QTest::addColumn<qreal>("scale");
        // Odd and even cell heights put the number's top on half pixels and whole ones.
        QTest::newRow("the window's font") << "IPAPGothic" << 12 << false << QSize(19, 17) << 1.0;
        QTest::newRow("bold, even height") << "IPAPGothic" << 12 << true << QSize(20, 18) << 1.0;
        QTest::newRow("small") << "IPAPGothic" << 9 << false << QSize(18, 15) << 1.0;
        QTest::newRow("other metrics") << "DejaVu Sans" << 13 << false << QSize(19, 14) << 1.0;
        QTest::newRow("too large to fit") << "DejaVu Sans" << 16 << true << QSize(18, 14) << 1.0;
        QTest::newRow("scaled 1.5") << "IPAPGothic" << 12 << false << QSize(19, 17) << 1.5;
        QTest::newRow("scaled 2, bold") << "IPAPGothic" << 12 << true << QSize(19, 17) << 2.0;
    }
    void drawnAsThePainterCentresText() {
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(QSize, cell);
        QFETCH(qreal, scale);
        QFont font(family);
        font.setPixelSize(pixels);
        font.setBold(bold);
        // Another size first, so that each number's kept layout has to follow the font.
        QFont before = font;
        before.setPixelSize(pixels + 3);

        DayNumbers numbers;
        const QRect rect(QPoint(2, 3), cell);
        const QSize image = cell + QSize(5, 6);
        for (const QFont& f : {before, font, font}) {  // the last from the kept layouts
            for (int day = 1; day <= 31; ++day) {
                QImage painted = blank(image, scale);
                {
                    QPainter painter(&painted);
                    painter.setFont(f);
                    painter.drawText(rect, Qt::AlignCenter, QString::number(day));
                }
                QImage ours = blank(image, scale);
                {
                    QPainter painter(&ours);
                    numbers.draw(painter, rect, day, f);
                }
                QVERIFY2(ours == painted,
                         qPrintable(QStringLiteral("day %1, %2 px").arg(day).arg(f.pixelSize())));
            }
        }
    }
};

QTEST_MAIN(TestDayNumbers)
#include "test_day_numbers.moc"
