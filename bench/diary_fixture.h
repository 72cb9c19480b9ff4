// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

namespace velmora::bench {

// Diaries to measure on, written with the program's own codec: what a file holds is exactly what
// the program would have saved.

inline constexpr std::int32_t kPassword = 4711;
inline const QDate kToday{2024, 6, 15};
// The seed of the text of the large entry, so that a bare text box can be given the same one.
inline constexpr unsigned kLargeEntrySeed = 5;

// A diary-like entry in CR LF form whose plain record is about `bytes` bytes of CP932: lines of
// Japanese text with digits and ASCII words mixed in, of varying length, some empty.
QString entryText(qsizetype bytes, unsigned seed);

// The entry file name of a day, "yymmdd.dia".
QString entryFileName(QDate day);

// Writes one day's entry file into `dataFolder` as the program saves it (without the flush to
// disk, which only matters for a crash). False when it cannot be written.
bool writeEntry(const QString& dataFolder, QDate day, const QString& crlfText);

// The small entry that fillEveryDay() gives each day.
QString everyDaysText();

// Fills `dataFolder` with one small entry for every day from 1979-01-01 to 2078-12-31, the whole
// range a two-digit year can name. Returns the number of files written.
int fillEveryDay(const QString& dataFolder);

}  // namespace velmora::bench
