// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/day_runs.h"

namespace velmora::tool {

namespace {

// Every run in order, handed to `use`.
template <typename Use>
void forEachRun(const QList<QDate>& days, Use&& use) {
    qsizetype start = 0;
    for (qsizetype i = 1; i <= days.size(); ++i) {
        if (i < days.size() && days[i - 1].daysTo(days[i]) == 1) continue;
        if (!days.isEmpty()) use(DayRun{days[start], days[i - 1]});
        start = i;
    }
}

}  // namespace

DayRun longestRun(const QList<QDate>& sortedDays) {
    DayRun best;
    forEachRun(sortedDays, [&](const DayRun& run) {
        if (run.length() > best.length()) best = run;
    });
    return best;
}

DayRun currentRun(const QList<QDate>& sortedDays, QDate today) {
    DayRun current;
    forEachRun(sortedDays, [&](const DayRun& run) {
        if (run.first <= today && (run.last == today || run.last == today.addDays(-1)))
            current = run;
    });
    return current;
}

}  // namespace velmora::tool
