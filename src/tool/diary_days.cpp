// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/diary_days.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/file_system.h"
#include "storage/day_entries.h"
#include "storage/day_files.h"
#include "storage/day_keys.h"

namespace velmora::tool {

namespace {

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

QDate dateOfDayKey(QStringView key) { return day_keys::dateOfKey(key); }

QDate dateOfDayKey(QLatin1StringView key) { return day_keys::dateOfKey(key); }

QString dayKeyOf(QDate date) { return day_keys::keyOf(date); }

QString entryPathOf(QDate date) { return day_keys::entryPathOf(date); }

bool isStorableDate(QDate date) { return day_keys::isStorable(date); }

QString labelOf(QDate date) { return day_keys::labelOf(date); }

QString dataFolderOf(const QString& diaryFolder) {
    return DayFiles(diaryFolder).resolve(QStringLiteral("DATA"));
}

Result<QList<DayFile>> listDayFiles(const QString& diaryFolder) {
    const DayFiles files(diaryFolder);
    const QString folder = files.resolve(QStringLiteral("DATA"));
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return Failure{systemReason(errno)};

    // A diary of decades holds tens of thousands of names: each is read once, straight from the
    // bytes, into the slot of its day, so that the days come out in order without sorting.
    struct Slot {
        char name[10];  // "yymmdd.dia", the extension in any case: the first spelling seen
        bool twice;     // another spelling stands beside it
    };
    static const qint64 firstDay = day_keys::kFirstDay.toJulianDay();
    const auto slotCount = static_cast<size_t>(day_keys::kLastDay.toJulianDay() - firstDay + 1);
    std::vector<Slot> byDay(slotCount, Slot{{0}, false});
    qsizetype found = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        if (std::strlen(n) != 10 || n[6] != '.' ||
            QByteArrayView(n + 7, 3).compare("dia", Qt::CaseInsensitive) != 0)
            continue;
        const QDate date = dateOfDayKey(QLatin1StringView(n, 6));
        if (!date.isValid() || entry->d_type == DT_DIR) continue;
        Slot& slot = byDay[static_cast<size_t>(date.toJulianDay() - firstDay)];
        if (slot.name[0] != 0) {
            slot.twice = true;
            continue;
        }
        std::memcpy(slot.name, n, sizeof slot.name);
        ++found;
    }
    ::closedir(dir);

    QList<DayFile> days;
    days.reserve(found);
    const QString prefix = folder + u'/';
    for (size_t i = 0; i < slotCount; ++i) {
        const Slot& slot = byDay[i];
        if (slot.name[0] == 0) continue;
        const QDate date = QDate::fromJulianDay(firstDay + static_cast<qint64>(i));
        // Where two spellings of one day stand side by side, the window's own choice is asked for.
        days.append({date, slot.twice ? files.resolve(entryPathOf(date))
                                      : prefix + QLatin1StringView(slot.name, sizeof slot.name)});
    }
    return days;
}

Result<QByteArray> readWholeFile(const QString& path) {
    // The window's own reader: regular files only, never waiting on a FIFO or a device.
    FileRead file = readRegularFile(path);
    if (file.status == ReadStatus::Read) return std::move(file.content);
    return Failure{file.status == ReadStatus::Missing ? systemReason(ENOENT) : file.error};
}

std::optional<OpenedDay> openDay(QByteArrayView content, const QList<std::int32_t>& passwords) {
    const DiaryState& tables = tablesSetUpOnce();
    // A password field's 8 digits are the first 8 bytes of the record, so when the first 16
    // characters are clean pairs they tell a wrong password without deciphering the rest.
    const bool cleanStart =
        content.size() >= 16 && std::all_of(content.begin(), content.begin() + 16, isUpperHex);
    for (const std::int32_t passNo : passwords) {
        if (cleanStart &&
            decipher(content.first(16), passNo, tables.DEC_TABLE) != passwordField(passNo))
            continue;
        OpenedDay day;
        day.plainRecord = decipher(content, passNo, tables.DEC_TABLE);
        day.record = readPlainRecord(day.plainRecord);
        if (!passwordTest(day.record.text, passNo)) continue;
        day.passNo = passNo;
        return day;
    }
    return std::nullopt;
}

}  // namespace velmora::tool
