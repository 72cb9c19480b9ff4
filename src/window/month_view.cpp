// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/month_view.h"

#include <QPainter>
#include <QProxyStyle>
#include <QTableView>
#include <QTextCharFormat>

namespace velmora {

namespace {

// The calendar is drawn 138 pixels wide: seven columns of under 20 pixels. The item delegate's
// usual text margins would leave too little room and elide two-digit days to "...".
class CompactCellStyle final : public QProxyStyle {
public:
    CompactCellStyle() = default;
    Q_DISABLE_COPY_MOVE(CompactCellStyle)

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

MonthView::MonthView(QWidget* parent) : QCalendarWidget(parent) {
    setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setDateRange(kFirstDay, kLastDay);
    // Typing on the grid would open an inline date editor over it, whose Enter moves the
    // selection to another month without anything saved or loaded.
    setDateEditEnabled(false);

    cells_ = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    if (cells_) {
        auto* style = new CompactCellStyle;
        style->setParent(cells_);
        cells_->setStyle(style);
    }

    // QCalendarWidget raises clicked only for a mouse release on a valid date; keys and the
    // month buttons change the selection without it.
    connect(this, &QCalendarWidget::clicked, this, &MonthView::dateClicked);
}

void MonthView::setToday(QDate today) {
    today_ = today;
    updateCell(today);
}

void MonthView::setHasEntry(QDate day, bool hasEntry) {
    if (!day.isValid() || daysWithEntries_.contains(day) == hasEntry) return;
    // Made once and shared by every marked day, instead of a format built for each.
    static const QTextCharFormat bold = [] {
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        return format;
    }();
    static const QTextCharFormat plain;
    if (hasEntry)
        daysWithEntries_.insert(day);
    else
        daysWithEntries_.remove(day);
    setDateTextFormat(day, hasEntry ? bold : plain);
}

QDate MonthView::firstDayShown() const {
    const QDate first(yearShown(), monthShown(), 1);
    int lead = (first.dayOfWeek() - firstDayOfWeek() + 7) % 7;
    if (lead == 0) lead = 7;
    return first.addDays(-lead);
}

QRect MonthView::cellRect(QDate day) const {
    if (!cells_ || !day.isValid()) return {};
    const qint64 offset = firstDayShown().daysTo(day);
    if (offset < 0 || offset >= kDaysShown) return {};
    // The model's first row holds the day names.
    const QModelIndex index =
        cells_->model()->index(1 + static_cast<int>(offset / 7), static_cast<int>(offset % 7));
    if (cells_->model()->data(index).toInt() != day.day()) return {};
    const QRect inView = cells_->visualRect(index);
    return {cells_->viewport()->mapTo(this, inView.topLeft()), inView.size()};
}

void MonthView::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    QCalendarWidget::paintCell(painter, rect, date);
    if (date != today_) return;
    painter->save();
    painter->setPen(QPen(QColor(255, 0, 0), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

}  // namespace velmora
