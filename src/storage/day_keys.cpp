// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/day_keys.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSysInfo>

namespace velmora::day_keys {

namespace {

// For QStringView and QLatin1StringView alike: a folder's names are read as bytes.
template <typename View>
int twoDigitsAt(View s, qsizetype i) {
    // The difference is an int, so a character below '0' turns negative and is refused like one
    // above '9'. The caller makes sure that i + 1 lies inside the view.
    const int hi = s[i].unicode() - u'0', lo = s[i + 1].unicode() - u'0';
    return (hi < 0 || hi > 9 || lo < 0 || lo > 9) ? -1 : hi * 10 + lo;
}

template <typename View>
QDate dateOfKeyIn(View key) {
    if (key.size() != 6) return {};
    const int yy = twoDigitsAt(key, 0), mm = twoDigitsAt(key, 2), dd = twoDigitsAt(key, 4);
    // A -1 has to stop here, since yearOfTwoDigits(-1) would give 1999. A month 13 passes, and
    // QDate makes it invalid.
    if (yy < 0 || mm < 0 || dd < 0) return {};
    return QDate(yearOfTwoDigits(yy), mm, dd);
}

// Pads but never cuts: 5 gives "05", while 100 would keep three digits, so callers pass 0 to 99.
QString twoDigits(int n) { return QString::number(n).rightJustified(2, u'0'); }

}  // namespace

int yearOfTwoDigits(int twoDigitYear) {
    return (twoDigitYear >= kPivotYear ? 1900 : 2000) + twoDigitYear;
}

bool isStorable(QDate date) { return date.isValid() && date >= kFirstDay && date <= kLastDay; }

QDate withinRange(QDate day) {
    if (day >= kFirstDay && day <= kLastDay) return day;
    // The second remainder lifts a negative year into 0 to 99: -1 gives 99. The year 2079 gives 79
    // and so 1979. An invalid date has month and day 0 and stays invalid.
    const int twoDigitYear = (day.year() % 100 + 100) % 100;
    // Years a multiple of 100 apart agree on 29 February whenever the two-digit year is not 00,
    // and 2000 has it: the day always exists.
    return {yearOfTwoDigits(twoDigitYear), day.month(), day.day()};
}

// The century is lost: 1970-01-01 and 2070-01-01 both give "700101". dateOfKey gives back the same
// date only for one that isStorable accepts.
QString keyOf(QDate date) {
    return twoDigits((date.year() % 100 + 100) % 100) + twoDigits(date.month()) +
           twoDigits(date.day());
}

QDate dateOfKey(QStringView key) { return dateOfKeyIn(key); }

QDate dateOfKey(QLatin1StringView key) { return dateOfKeyIn(key); }

QString fileNameOf(QDate date) { return keyOf(date) + QStringLiteral(".dia"); }

QString entryPathOf(QDate date) { return QStringLiteral("DATA\\") + fileNameOf(date); }

QString labelOf(QDate date) { return date.toString(QStringLiteral("yyyy/MM/dd")); }

bool hasDayFileForm(QStringView name) {
    if (name.size() != 10) return false;
    for (int i = 0; i < 6; ++i)
        if (name[i] < u'0' || name[i] > u'9') return false;
    return name.mid(6).compare(u".dia", Qt::CaseInsensitive) == 0;
}

QDate dateOfFileName(QStringView name) {
    return hasDayFileForm(name) ? dateOfKey(name.left(6)) : QDate();
}

bool isSaveTemporary(QStringView name) {
    // ".000513.dia.AbC123" has 18 characters: a dot, the ten of the day file's name, a dot and six
    // that may be anything. The length is tested before name[11] is read.
    return name.startsWith(u'.') && name.size() == 1 + 10 + 7 && name[11] == u'.' &&
           dateOfKey(name.mid(1, 6)).isValid() &&
           name.mid(7, 4).compare(u".dia", Qt::CaseInsensitive) == 0;
}

QDate dateOfConflictCopy(QStringView name) {
    static const QRegularExpression forms(
        QStringLiteral("^([0-9]{6})(?:\\.sync-conflict-[0-9]{8}-[0-9]{6}(?:-[A-Z0-9]{7})?"
                       "| \\((?:[^()]* )?conflicted copy(?: [^()]*)?\\))\\.dia$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = forms.match(name.toString());
    // The six digits matched may still name no date, as in "001399 (conflicted copy).dia";
    // dateOfKey then gives an invalid date.
    return match.hasMatch() ? dateOfKey(match.capturedView(1)) : QDate();
}

QString conflictCopyNameOf(QDate date, const QDateTime& when, const QString& device) {
    // dateOfConflictCopy recognises this name only if `device` is seven letters or digits.
    return keyOf(date) + QStringLiteral(".sync-conflict-") +
           when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'-' + device +
           QStringLiteral(".dia");
}

QString thisComputersMark() {
    // Base 32 as Syncthing writes device IDs: capitals and the digits 2 to 7.
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    const QByteArray hash =
        QCryptographicHash::hash(QSysInfo::machineHostName().toUtf8(), QCryptographicHash::Sha256);
    QString mark;
    // The cast keeps a byte of 0x80 or more from becoming a negative index: 0xFF gives 31, the
    // last character.
    for (int i = 0; i < 7; ++i) mark += QLatin1Char(kAlphabet[static_cast<uchar>(hash[i]) % 32]);
    return mark;
}

bool isSynchroniserOwn(QStringView name) {
    if (name == u".stfolder" || name == u".stignore" || name == u".stversions") return true;
    return (name.startsWith(u".syncthing.") || name.startsWith(u"~syncthing~")) &&
           name.endsWith(u".tmp");
}

}  // namespace velmora::day_keys
