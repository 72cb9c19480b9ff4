// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/month_view.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>

#include "window/accessibility.h"
#include "window/accessible_texts.h"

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
        cells_->installEventFilter(this);
    }

    setAccessibleName(texts::kCalendarName);
    setAccessibleDescription(texts::kCalendarDescription);
    const std::pair<const char*, QString> buttons[] = {
        {"qt_calendar_prevmonth", texts::kPreviousMonth},
        {"qt_calendar_nextmonth", texts::kNextMonth}};
    for (const auto& [name, spoken] : buttons)
        if (auto* button = findChild<QToolButton*>(QString::fromLatin1(name)))
            button->setAccessibleName(spoken);
    // These show the month and the year they change.
    if (auto* month = findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton")))
        month->setAccessibleDescription(texts::kMonthButton);
    if (auto* year = findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton")))
        year->setAccessibleDescription(texts::kYearButton);
    // The box that opens in the year button's place.
    if (auto* yearEdit = findChild<QWidget*>(QStringLiteral("qt_calendar_yearedit")))
        yearEdit->setAccessibleName(texts::kYear);
    // The day grid is named after the page it shows.
    connect(this, &QCalendarWidget::currentPageChanged, this, [this] { tellNameChanged({}); });

    // QCalendarWidget raises clicked only for a mouse release on a valid date; keys and the
    // month buttons change the selection without it.
    connect(this, &QCalendarWidget::clicked, this, &MonthView::dateClicked);
}

void MonthView::setToday(QDate today) {
    const QDate before = today_;
    today_ = today;
    updateCell(today);
    tellNameChanged(before);
    tellNameChanged(today);
}

void MonthView::tellNameChanged(QDate day) {
    if (!cells_ || !QAccessible::isActive()) return;
    QAccessibleEvent event(cells_, QAccessible::NameChanged);
    if (day.isValid()) {
        const qint64 offset = firstDayShown().daysTo(day);
        if (offset < 0 || offset >= kDaysShown) return;
        // Row 0 holds the day names.
        event.setChild(
            calendarGridChildIndex(1 + static_cast<int>(offset / 7), static_cast<int>(offset % 7)));
    }
    QAccessible::updateAccessibility(&event);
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
    tellNameChanged(day);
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

bool MonthView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != cells_) return QCalendarWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool takes = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                               key->key() == Qt::Key_Space;
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (!takes || modifiers != Qt::NoModifier) break;
            // A key held down would save and load the same day over and over.
            if (!key->isAutoRepeat()) emit dateClicked(selectedDate());
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The focus mark is drawn with the selected day.
            cells_->viewport()->update();
            break;
        default:
            break;
    }
    return QCalendarWidget::eventFilter(watched, event);
}

void MonthView::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    // Drawn here in the colours and the font that Qt's calendar gives the day, rather than by its
    // item delegate, which asks the model for each of the cell's roles (each answer merging the
    // formats again) and lays the number out anew each time. A change of day repaints two
    // cells while its entry loads, a new page all 42: the page took 0.9 ms that way, 0.4 ms so,
    // and the numbers' layouts are kept besides.
    const QWidget& view = cells_ ? *static_cast<const QWidget*>(cells_) : *this;
    const QPalette& colours = view.palette();
    const QPalette::ColorGroup group = !view.isEnabled()       ? QPalette::Disabled
                                       : view.isActiveWindow() ? QPalette::Active
                                                               : QPalette::Inactive;
    QTextCharFormat format;
    format.setFont(view.font());
    format.setBackground(colours.brush(group, QPalette::Base));
    format.setForeground(colours.brush(group, QPalette::Text));
    format.merge(weekdayTextFormat(static_cast<Qt::DayOfWeek>(date.dayOfWeek())));
    format.merge(dateTextFormat(date));
    if (date < minimumDate() || date > maximumDate())
        format.setBackground(colours.brush(group, QPalette::Window));
    if (date.month() != monthShown())
        format.setForeground(colours.brush(QPalette::Disabled, QPalette::Text));
    const bool selected = date == selectedDate();

    painter->save();
    painter->fillRect(rect,
                      selected ? colours.brush(group, QPalette::Highlight) : format.background());
    painter->setPen(selected ? colours.color(group, QPalette::HighlightedText)
                             : format.foreground().color());
    dayNumbers_.draw(*painter, rect, date.day(), format.font());

    const bool focusMark = selected && cells_ && cells_->hasFocus();
    if (date != today_ && !focusMark) {
        painter->restore();
        return;
    }
    painter->setBrush(Qt::NoBrush);
    if (focusMark) {
        // The selected day's colours alone hardly change with the focus: a ring two pixels wide
        // in the text colour shows where the keys act, inside today's frame when it is today.
        painter->setPen(QPen(palette().color(QPalette::Active, QPalette::WindowText), 2));
        painter->drawRect(QRectF(rect).adjusted(2, 2, -2, -2));
    }
    if (date == today_) {
        painter->setPen(QPen(QColor(255, 0, 0), 1));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

}  // namespace velmora
