// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/day_walk.h"

#include <QDir>

#include "tool/tool_texts.h"

namespace velmora::tool {

// Turns a list of day files into opened entries, passed one at a time to the callback, so the walk
// never holds more than one day's content. Days not reached because of an interrupt are in no
// count, so a caller has to ask for the interrupt itself.
int forEachOpenedDay(const CommandContext& context, const QList<DayFile>& days,
                     const QList<std::int32_t>& passwords,
                     const std::function<void(const DayFile&, OpenedDay&&)>& use) {
    int leftOut = 0;
    QList<QDate> notOpened;
    for (const DayFile& day : days) {
        if (context.interrupted()) break;
        const auto content = readWholeFile(day.path);
        if (!content) {
            context.fail(texts::kDayUnreadable.arg(
                labelOf(day.date), QDir::toNativeSeparators(day.path), content.error()));
            ++leftOut;
            continue;
        }
        auto opened = openDay(*content, passwords);
        if (!opened) {
            notOpened << day.date;
            continue;
        }
        use(day, *std::move(opened));
    }
    for (const QDate& date : notOpened) context.fail(texts::kDayNotOpened.arg(labelOf(date)));
    if (!notOpened.isEmpty()) context.fail(texts::kDaysNotOpened.arg(notOpened.size()));
    // Both kinds add up: 2 unreadable files and 3 unopened days give 5.
    return leftOut + static_cast<int>(notOpened.size());
}

}  // namespace velmora::tool
