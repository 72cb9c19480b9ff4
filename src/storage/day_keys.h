// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

// The rules of a day's name, written once for the window and the tool: which days a two-digit
// year can name, the key "yymmdd" of a day, its entry file "DATA\yymmdd.dia", the name of the
// temporary file a save writes first, and the names file synchronisers give a second version of
// a day's file.
namespace velmora::day_keys {

// 79 to 99 read as 1979 to 1999, 00 to 78 as 2000 to 2078: every entry file belongs to exactly
// one day of this range.
inline constexpr int kPivotYear = 79;
inline const QDate kFirstDay{1979, 1, 1};
inline const QDate kLastDay{2078, 12, 31};

// The year a two-digit year (0 to 99) names.
int yearOfTwoDigits(int twoDigitYear);
// Whether a two-digit year can name the date (kFirstDay to kLastDay).
bool isStorable(QDate date);
// The day of the range with the same two-digit year, month and day. A clock that stopped at
// 1970-01-01 gives 2070-01-01.
QDate withinRange(QDate day);

// "yymmdd" of a date.
QString keyOf(QDate date);
// The date a key "yymmdd" names; invalid for a key that names no date.
QDate dateOfKey(QStringView key);
QDate dateOfKey(QLatin1StringView key);

// "yymmdd.dia", as a day file is created.
QString fileNameOf(QDate date);
// "DATA\yymmdd.dia", the diary's own path of a day's entry file.
QString entryPathOf(QDate date);
// The date label, "yyyy/mm/dd".
QString labelOf(QDate date);

// Whether a name has the form of a day file: six digits and ".dia" in any case. The digits need
// not name a date.
bool hasDayFileForm(QStringView name);
// The date a day file's name "yymmdd.dia" (the extension in any case) names; invalid otherwise.
QDate dateOfFileName(QStringView name);

// A save writes ".yymmdd.dia.XXXXXX" first and renames it over the day file. Whether a name is
// such a temporary, for a day file of a valid date.
bool isSaveTemporary(QStringView name);

// The second version of a day's file that a synchroniser (or the diary) keeps beside it when
// both computers changed the day:
//   Syncthing  "yymmdd.sync-conflict-YYYYMMDD-HHMMSS-XXXXXXX.dia"
//   Nextcloud  "yymmdd (conflicted copy 2026-12-20 150916).dia"
//   Dropbox    "yymmdd (Name's conflicted copy 2026-12-20).dia"
// The extension in any case. Gives the day it belongs to; invalid for any other name.
QDate dateOfConflictCopy(QStringView name);
// The name the diary gives a second version it keeps, in Syncthing's form, so that Syncthing
// carries it to the other computers as a new file and does not take it for a conflict of its
// own. `when` is the local time of the save; `device` is seven letters or digits naming this
// computer.
QString conflictCopyNameOf(QDate date, const QDateTime& when, const QString& device);
// Seven capitals and digits that name this computer, from its host name, as Syncthing names a
// device in its conflict copies.
QString thisComputersMark();

// What Syncthing keeps in a folder it synchronises: its marker ".stfolder", its ignore list
// ".stignore", its old versions ".stversions" and its temporary files ".syncthing.*.tmp" (and
// "~syncthing~*.tmp" as it names them on Windows).
bool isSynchroniserOwn(QStringView name);

}  // namespace velmora::day_keys
