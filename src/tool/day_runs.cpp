// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/day_runs.h"

#include <algorithm>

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
        // Days written ahead (a plan, a date set wrong) do not end a run that reaches today;
        // they are not counted as done yet either.
        if (run.first <= today && run.last >= today.addDays(-1))
            current = {run.first, std::min(run.last, today)};
    });
    return current;
}

}  // namespace velmora::tool
