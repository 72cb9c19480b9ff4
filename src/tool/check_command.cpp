// SPDX-License-Identifier: GPL-3.0-or-later
#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "storage/day_files.h"
#include "tool/commands.h"
#include "tool/day_walk.h"
#include "tool/exit_status.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

constexpr auto kHexDigits = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    return t;
}();

// Why a day file's content is not entry file content, or nothing when it is.
QString damageOf(QByteArrayView content) {
    if (content.isEmpty()) return texts::kCheckEmpty;
    const auto* bytes = reinterpret_cast<const unsigned char*>(content.data());
    const auto* notHex =
        std::find_if(bytes, bytes + content.size(), [](unsigned char c) { return !kHexDigits[c]; });
    if (notHex != bytes + content.size()) return texts::kCheckNotHex.arg(notHex - bytes + 1);
    if (content.size() % 2 != 0) return texts::kCheckOddLength;
    // The 8 digits of the password field and a line break at the least.
    if (content.size() < 2 * 10) return texts::kCheckTooShort;
    return {};
}

// A name the atomic write gives its temporary file: ".yymmdd.dia.XXXXXX".
bool isLeftoverTemporary(const QString& name) {
    return name.startsWith(u'.') && name.size() == 1 + 10 + 7 && name[11] == u'.' &&
           dateOfDayKey(QStringView(name).mid(1, 6)).isValid() &&
           QStringView(name).mid(7, 4).compare(u".dia", Qt::CaseInsensitive) == 0;
}

struct ListedName {
    QString name;
    unsigned char type = DT_UNKNOWN;  // as readdir() tells, before anything is opened
};

// Every name in the folder, sorted; no result when it cannot be listed.
std::optional<std::vector<ListedName>> namesIn(const QString& folder) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return std::nullopt;
    std::vector<ListedName> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // A link to a folder is a folder here: its type is asked of what it leads to.
        const unsigned char type =
            entry->d_type == DT_LNK ? static_cast<unsigned char>(DT_UNKNOWN) : entry->d_type;
        names.push_back({QFile::decodeName(entry->d_name), type});
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(),
              [](const ListedName& a, const ListedName& b) { return a.name < b.name; });
    return names;
}

}  // namespace

int runCheck(const CommandContext& context) {
    if (!context.args.positionals.isEmpty()) {
        context.fail(texts::kUnexpectedArgument.arg(context.args.positionals.first()));
        return exit_status::kUsage;
    }
    int status = exit_status::kOk;
    if (!context.dayFiles(&status)) return status;  // names the missing or unreadable folder

    const QString folder = dataFolderOf(context.diaryFolder);
    const auto listed = namesIn(folder);
    if (!listed) {
        context.fail(texts::kDataFolderUnreadable.arg(
            native(folder), QString::fromLocal8Bit(std::strerror(errno))));
        return exit_status::kNoDiary;
    }
    int faults = 0, dayFiles = 0;
    QMap<QString, QStringList> spellingsOfKey;  // sorted by key, so faults come oldest first
    OutBuffer out(context.io);
    auto report = [&](const QString& line) {
        out.add(line);
        ++faults;
    };
    for (const ListedName& listed : *listed) {
        const QString& name = listed.name;
        const QString path = folder + u'/' + name;
        const bool dayName = name.size() == 10 &&
                             dateOfDayKey(QStringView(name).left(6)).isValid() &&
                             QStringView(name).mid(6).compare(u".dia", Qt::CaseInsensitive) == 0;
        if (!dayName) {
            report((isLeftoverTemporary(name) ? texts::kCheckTemporary : texts::kCheckNotDayFile)
                       .arg(native(path)));
            continue;
        }
        struct stat st {};
        if (listed.type == DT_DIR ||
            (listed.type == DT_UNKNOWN && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
             S_ISDIR(st.st_mode))) {
            report(texts::kCheckFolder.arg(native(path)));
            continue;
        }
        ++dayFiles;
        spellingsOfKey[name.left(6)] << name;
        QString error;
        const auto content = readWholeFile(path, &error);
        if (!content) {
            report(texts::kCheckUnreadable.arg(native(path), error));
            continue;
        }
        const QString damage = damageOf(*content);
        if (!damage.isEmpty()) report(texts::kCheckDamaged.arg(native(path), damage));
    }
    const DayFiles files(context.diaryFolder);
    for (auto it = spellingsOfKey.cbegin(); it != spellingsOfKey.cend(); ++it) {
        if (it.value().size() < 2) continue;
        QStringList shown;
        for (const QString& name : it.value()) shown << native(folder + u'/' + name);
        const QDate date = dateOfDayKey(it.key());
        report(texts::kCheckTwoSpellings.arg(shown.join(QStringLiteral(", ")),
                                             native(files.resolve(entryPathOf(date)))));
    }
    if (faults == 0) {
        out.add(texts::kCheckWhole.arg(dayFiles));
        return exit_status::kOk;
    }
    out.add(texts::kCheckFaults.arg(faults));
    return exit_status::kIncomplete;
}

}  // namespace velmora::tool
