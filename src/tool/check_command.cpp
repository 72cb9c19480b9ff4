// SPDX-License-Identifier: GPL-3.0-or-later
#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "storage/day_files.h"
#include "storage/day_keys.h"
#include "tool/command.h"
#include "tool/day_walk.h"
#include "tool/exit_status.h"
#include "tool/export_leftovers.h"
#include "tool/tool_help.h"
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
    // Names the missing or unreadable folder.
    if (const auto days = context.dayFiles(); !days) return context.fail(days.error());

    const QString folder = dataFolderOf(context.diaryFolder);
    const auto listed = namesIn(folder);
    if (!listed) {
        context.fail(texts::kDataFolderUnreadable.arg(native(folder), systemReason(errno)));
        return exit_status::kNoDiary;
    }
    int faults = 0, dayFiles = 0;
    QStringList shared;                         // day files others may read or change
    QMap<QString, QStringList> spellingsOfKey;  // sorted by key, so faults come oldest first
    OutBuffer out(context.io);
    auto report = [&](const QString& line) {
        out.add(line);
        ++faults;
    };
    for (const ListedName& listed : *listed) {
        const QString& name = listed.name;
        const QString path = folder + u'/' + name;
        const bool dayName = day_keys::dateOfFileName(name).isValid();
        // The synchroniser's own marker, ignore list, old versions and files on their way.
        if (day_keys::isSynchroniserOwn(name)) continue;
        if (const QDate copyOf = day_keys::dateOfConflictCopy(name); copyOf.isValid()) {
            report(texts::kCheckConflictCopy.arg(native(path), labelOf(copyOf)));
            continue;
        }
        if (!dayName) {
            report(
                (day_keys::isSaveTemporary(name) ? texts::kCheckTemporary : texts::kCheckNotDayFile)
                    .arg(native(path)));
            continue;
        }
        struct stat st {};
        const bool stated = ::stat(QFile::encodeName(path).constData(), &st) == 0;
        if (stated && S_ISDIR(st.st_mode)) {
            report(texts::kCheckFolder.arg(native(path)));
            continue;
        }
        if (stated && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) shared << native(path);
        ++dayFiles;
        spellingsOfKey[name.left(6)] << name;
        const auto content = readWholeFile(path);
        if (!content) {
            report(texts::kCheckUnreadable.arg(native(path), content.error()));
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
    // Others' access is told but is no fault of the diary: its days are whole. The window makes
    // each day private once it opens it.
    struct stat data {};
    if (::stat(QFile::encodeName(folder).constData(), &data) == 0 &&
        (data.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        out.add(texts::kCheckSharedFolder.arg(native(folder)));
    if (!shared.isEmpty()) {
        out.add(texts::kCheckSharedFiles.arg(shared.size()));
        for (const QString& path : shared.first(std::min<qsizetype>(shared.size(), 10)))
            out.add(QStringLiteral("  ") + path + u'\n');
        if (shared.size() > 10) out.add(texts::kCheckSharedMore.arg(shared.size() - 10));
    }
    // An export killed beside the diary left its days there in plain text.
    for (const QString& leftover : exportLeftoversIn(context.diaryFolder))
        report(texts::kCheckExportLeftover.arg(native(leftover)));
    if (faults == 0) {
        out.add(texts::kCheckWhole.arg(dayFiles));
        return exit_status::kOk;
    }
    out.add(texts::kCheckFaults.arg(faults));
    return exit_status::kIncomplete;
}

const Command& checkCommand() {
    static const Command command{
        .name = QStringLiteral("check"),
        .arguments = QString(),
        .summary = QStringLiteral("データ用フォルダに壊れたファイルや余分なファイルがないか調べる"),
        .options = {},
        .help =
            QStringLiteral(
                "使い方: velmora-tool check\n"
                "\n"
                "データ用フォルダのすべてのファイルを調べます: "
                "偶数長の16進数字でない日記ファイル、読めない\n"
                "ファイル、日記ファイルではない名前（保存の途中で残った一時ファイルなど）、同じ日の"
                "別の\n"
                "綴り（000513.dia と 000513.DIA）、同期ソフトの競合コピー（その日と、解決のための\n"
                "conflicts を示します）、日記のフォルダに中断した書き出しが残した平文。Syncthing "
                "の\n"
                ".stfolder、.stignore、.stversions "
                "と一時ファイル（.syncthing.*.tmp）は同期ソフトのものとして\n"
                "扱い、問題にしません。ほかのユーザーも読めるデータ用フォルダや日記ファイルは警告し"
                "ます。\n"
                "パスワードは要りません。問題がないときだけ終了コード 0 で終わります。\n"
                "\n") +
            help::kCommon,
        .run = runCheck,
    };
    return command;
}

}  // namespace velmora::tool
