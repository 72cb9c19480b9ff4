// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar draws its days itself: each must look as Qt's own calendar draws it, in the same
// colours and weight, whatever kind of day it is.

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QTest>
#include <QTextCharFormat>

#include "window/form1_layout.h"
#include "window/month_view.h"

using namespace velmora;

namespace {

// What a cell shows, told apart from the small differences of where a glyph's edge falls: its
// background, the colour of its number's strokes, and how many pixels they cover.
struct CellLook {
    QRgb background = 0;
    QRgb ink = 0;
    int inked = 0;
};

int distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

CellLook lookOf(const QImage& cell) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) ++counts[cell.pixel(x, y)];
    CellLook look;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) std::tie(look.background, most) = std::pair(it.key(), it.value());
    int mostInk = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (distance(it.key(), look.background) < 96) continue;
        look.inked += it.value();
        if (it.value() > mostInk) std::tie(look.ink, mostInk) = std::pair(it.key(), it.value());
    }
    return look;
}

void setUp(QCalendarWidget& calendar) {
    calendar.setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calendar.setFirstDayOfWeek(Qt::Sunday);
    calendar.setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar.setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar.setDateRange(MonthView::kFirstDay, MonthView::kLastDay);
    calendar.setFont(layout::windowFont());
    // Wide enough that Qt's own calendar shows every number whole.
    calendar.setFixedSize(280, 200);
}

}  // namespace

class TestMonthView final : public QObject {
    Q_OBJECT
private slots:
    void daysLookAsQtDrawsThem_data() {
        QTest::addColumn<QDate>("selected");
        QTest::addColumn<QDate>("withEntry");
        QTest::addColumn<bool>("enabled");
        // Weekends, the days of the months before and after, a day in bold, the selected day.
        QTest::newRow("a page") << QDate(2000, 5, 13) << QDate(2000, 5, 20) << true;
        QTest::newRow("selected in bold") << QDate(2000, 5, 20) << QDate(2000, 5, 20) << true;
        // The days before the first the calendar can show.
        QTest::newRow("first page") << QDate(1979, 1, 3) << QDate(1979, 1, 31) << true;
        QTest::newRow("disabled") << QDate(2000, 5, 13) << QDate(2000, 5, 20) << false;
    }
    void daysLookAsQtDrawsThem() {
        QFETCH(QDate, selected);
        QFETCH(QDate, withEntry);
        QFETCH(bool, enabled);
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* ours = new MonthView;
        auto* qts = new QCalendarWidget;
        auto* elsewhere = new QLineEdit;  // where the focus is: its ring is the calendar's own
        row->addWidget(ours);
        row->addWidget(qts);
        row->addWidget(elsewhere);
        for (QCalendarWidget* calendar : {static_cast<QCalendarWidget*>(ours), qts}) {
            setUp(*calendar);
            calendar->setSelectedDate(selected);
            calendar->setEnabled(enabled);
        }
        ours->setToday(QDate(2040, 1, 1));  // today's frame is no day of these pages
        ours->setHasEntry(withEntry, true);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        qts->setDateTextFormat(withEntry, bold);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        elsewhere->setFocus();

        const QImage oursDrawn = ours->grab().toImage();
        const QImage qtsDrawn = qts->grab().toImage();
        const QDate first = ours->firstDayShown();
        for (int offset = 0; offset < MonthView::kDaysShown; ++offset) {
            const QDate day = first.addDays(offset);
            const QRect cell = ours->cellRect(day).adjusted(1, 1, -1, -1);
            QVERIFY(!cell.isEmpty());
            const CellLook a = lookOf(oursDrawn.copy(cell));
            const CellLook b = lookOf(qtsDrawn.copy(cell));
            const QString where = day.toString(Qt::ISODate);
            QVERIFY2(distance(a.background, b.background) <= 6,
                     qPrintable(where + QStringLiteral(": background %1, Qt's %2")
                                            .arg(a.background, 0, 16)
                                            .arg(b.background, 0, 16)));
            QVERIFY2(distance(a.ink, b.ink) <= 24,
                     qPrintable(where + QStringLiteral(": number in %1, Qt's in %2")
                                            .arg(a.ink, 0, 16)
                                            .arg(b.ink, 0, 16)));
            QVERIFY2(a.inked * 4 >= b.inked * 3 && a.inked * 3 <= b.inked * 4,
                     qPrintable(
                         where +
                         QStringLiteral(": %1 pixels of ink, Qt's %2").arg(a.inked).arg(b.inked)));
        }
    }
};

QTEST_MAIN(TestMonthView)
#include "test_month_view.moc"
