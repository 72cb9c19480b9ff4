// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>

namespace velmora::tool {

// A run of consecutive days with an entry.
struct DayRun {
    QDate first;
    QDate last;
    qint64 length() const { return first.isValid() ? first.daysTo(last) + 1 : 0; }
};

// The longest run of the days (sorted, oldest first); the earliest of equally long ones.
DayRun longestRun(const QList<QDate>& sortedDays);
// The run that reaches today, or yesterday when today has no entry yet, counted up to today when
// it goes on past it; an empty run otherwise.
DayRun currentRun(const QList<QDate>& sortedDays, QDate today);

}  // namespace velmora::tool
