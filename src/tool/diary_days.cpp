// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/diary_days.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/file_system.h"
#include "storage/day_entries.h"
#include "storage/day_files.h"
#include "storage/day_keys.h"

namespace velmora::tool {

namespace {

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

QDate dateOfDayKey(QStringView key) { return day_keys::dateOfKey(key); }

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

    // One name per day: the first seen, until a second spelling shows that the window's own
    // choice between them has to be asked for.
    QHash<QString, QString> nameOfKey;
    QList<QString> twice;
    while (const dirent* entry = ::readdir(dir)) {
        const char* n = entry->d_name;
        if (std::strlen(n) != 10) continue;  // most names are told apart without a copy
        if (!day_keys::dateOfFileName(QString::fromLatin1(n, 10)).isValid()) continue;
        const QString key = QString::fromLatin1(n, 6);
        if (entry->d_type == DT_DIR) continue;
        auto it = nameOfKey.find(key);
        if (it == nameOfKey.end())
            nameOfKey.insert(key, QString::fromLatin1(n));
        else
            twice << key;
    }
    ::closedir(dir);

    QList<DayFile> days;
    days.reserve(nameOfKey.size());
    for (auto it = nameOfKey.cbegin(); it != nameOfKey.cend(); ++it)
        days.append({dateOfDayKey(it.key()), folder + u'/' + it.value()});
    for (const QString& key : twice)
        for (DayFile& day : days)
            if (dayKeyOf(day.date) == key) day.path = files.resolve(entryPathOf(day.date));
    std::sort(days.begin(), days.end(),
              [](const DayFile& a, const DayFile& b) { return a.date < b.date; });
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
