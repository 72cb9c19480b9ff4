// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "common/result.h"
#include "storage/entry_codec.h"

namespace velmora::tool {

// The date a day key "yymmdd" names, as the window's date label reads it: years 79 to 99 are
// 1979 to 1999, years 00 to 78 are 2000 to 2078. Invalid for a key that names no date.
QDate dateOfDayKey(QStringView key);
QDate dateOfDayKey(QLatin1StringView key);
// The key and the entry path the window uses for a date: "yymmdd", "DATA\yymmdd.dia".
QString dayKeyOf(QDate date);
QString entryPathOf(QDate date);
// Whether the diary's two-digit years can name this date (1979-01-01 to 2078-12-31).
bool isStorableDate(QDate date);
// 2000/05/13, as the window's date label shows it.
QString labelOf(QDate date);

struct DayFile {
    QDate date;
    QString path;  // the real path of the file the window reads for that day
};

// The diary folder's data folder, found as the window finds it (its name in any case).
QString dataFolderOf(const QString& diaryFolder);

// Every day file of the data folder, oldest day first, found from the names alone. Where two
// spellings of one day stand side by side, the one the window reads is taken. No result when the
// data folder cannot be listed.
Result<QList<DayFile>> listDayFiles(const QString& diaryFolder);

// The whole content of a file, read with one open.
Result<QByteArray> readWholeFile(const QString& path);

struct OpenedDay {
    std::int32_t passNo = 0;
    QByteArray plainRecord;  // as deciphered: the password field, the entry's bytes, CR LF
    JoinedRecord record;     // its lines joined, as the window reads it
    QString entryText() const { return entryTextOf(record); }
};

// The entry of a day file's content under the first of the passwords that opens it, with the
// window's own reading and password test. No result when none does.
std::optional<OpenedDay> openDay(QByteArrayView content, const QList<std::int32_t>& passwords);

}  // namespace velmora::tool
