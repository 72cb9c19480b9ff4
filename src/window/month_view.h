// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCalendarWidget>
#include <QDate>
#include <QSet>

#include "storage/day_keys.h"
#include "window/day_numbers.h"

class QTableView;

namespace velmora {

// The month calendar MonthView1. Its selected date is the diary's Value. A mouse click on a
// date raises dateClicked, and so do Enter and Space on the day grid, for the date the keys
// selected: without them a user without a mouse could never leave today. Moving the selection
// with the arrow keys or paging to another month raises nothing, so the day on screen stays the
// one its entry belongs to. Typing on it edits no date.
class MonthView final : public QCalendarWidget {
    Q_OBJECT
public:
    // The days a two-digit year can name: 79 to 99 read as 1979 to 1999, 00 to 78 as 2000 to
    // 2078, so every entry file belongs to exactly one day of this range.
    static inline const QDate kFirstDay = day_keys::kFirstDay;
    static inline const QDate kLastDay = day_keys::kLastDay;

    // The day of the range with the same two-digit year, month and day: what the day's entry
    // file and date label name. A clock that stopped at 1970-01-01 gives 2070-01-01.
    static QDate withinRange(QDate day) { return day_keys::withinRange(day); }

    explicit MonthView(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(MonthView)

    // Today is framed, whichever day is selected.
    void setToday(QDate today);
    QDate today() const { return today_; }

    // Days with an entry are shown in bold.
    void setHasEntry(QDate day, bool hasEntry);
    bool hasEntry(QDate day) const { return daysWithEntries_.contains(day); }

    static constexpr int kDaysShown = 42;  // six weeks

    // The first of the days the page shown holds: the page starts with the week that holds the
    // 1st, or with the week before when the 1st falls on the first day of the week.
    QDate firstDayShown() const;
    // Where a day is drawn on the page shown, in this widget's coordinates; an empty rectangle
    // when the page does not show it.
    QRect cellRect(QDate day) const;

signals:
    void dateClicked(QDate date);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tells a screen reader that a day's name changed (it became today, or got an entry), or,
    // for no day, the grid's own name (another page).
    void tellNameChanged(QDate day);

    QDate today_;
    QTableView* cells_ = nullptr;
    QSet<QDate> daysWithEntries_;
    mutable DayNumbers dayNumbers_;
};

}  // namespace velmora
