// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/command_context.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include "common/file_system.h"
#include "common/leading_number.h"
#include "tool/exit_status.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

std::int32_t passwordOfLine(QStringView line) { return passwordNumber(line.left(8)); }

std::optional<QList<std::int32_t>> readPasswordFile(const QString& path, QString* error) {
    const auto content = readWholeFile(path, error);
    if (!content) return std::nullopt;
    const QString text = QString::fromUtf8(*content);
    QList<std::int32_t> passwords;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r') continue;
        passwords << passwordOfLine(QStringView(text).mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) passwords << passwordOfLine(QStringView(text).mid(start));
    return passwords;
}

void CommandContext::fail(const QString& message) const {
    io.err(QStringLiteral("velmora-tool: ") + message);
}

std::optional<QList<DayFile>> CommandContext::dayFiles(int* status) const {
    if (!QFileInfo(diaryFolder).isDir()) {
        fail(texts::kNoDiaryFolder.arg(native(diaryFolder)));
        *status = exit_status::kNoDiary;
        return std::nullopt;
    }
    const QString data = dataFolderOf(diaryFolder);
    if (!QFileInfo(data).isDir()) {
        fail(texts::kNoDataFolder.arg(native(data)));
        *status = exit_status::kNoDiary;
        return std::nullopt;
    }
    auto days = listDayFiles(diaryFolder);
    if (!days) {
        fail(texts::kDataFolderUnreadable.arg(native(data), systemReason(errno)));
        *status = exit_status::kNoDiary;
    }
    return days;
}

std::optional<QList<std::int32_t>> CommandContext::passwords(int* status) const {
    const QString fileOption = QStringLiteral("--password-file");
    if (args.values.contains(fileOption)) {
        const QString path = QDir(io.currentFolder()).absoluteFilePath(args.value(fileOption));
        QString error;
        auto list = readPasswordFile(path, &error);
        if (!list) {
            fail(texts::kPasswordFileUnreadable.arg(native(path), error));
        } else if (list->isEmpty()) {
            fail(texts::kPasswordFileEmpty.arg(native(path)));
            list.reset();
        }
        if (!list) *status = exit_status::kUsage;
        return list;
    }
    const auto answer = io.askHidden(texts::kAskPassword);
    if (!answer) {
        fail(texts::kNoTerminal.arg(fileOption));
        *status = exit_status::kUsage;
        return std::nullopt;
    }
    return QList<std::int32_t>{passwordOfLine(*answer)};
}

std::optional<std::int32_t> CommandContext::writingPassword(const QString& fileOption,
                                                            const QString& ask,
                                                            const QString& askAgain,
                                                            int* status) const {
    if (args.values.contains(fileOption)) {
        const QString path = QDir(io.currentFolder()).absoluteFilePath(args.value(fileOption));
        QString error;
        const auto list = readPasswordFile(path, &error);
        if (!list) {
            fail(texts::kPasswordFileUnreadable.arg(native(path), error));
        } else if (list->isEmpty()) {
            fail(texts::kPasswordFileEmpty.arg(native(path)));
        } else {
            return list->first();
        }
        *status = exit_status::kUsage;
        return std::nullopt;
    }
    const auto first = io.askHidden(ask);
    const auto second = first ? io.askHidden(askAgain) : std::nullopt;
    if (!first || !second) {
        fail(texts::kNoTerminal.arg(fileOption));
        *status = exit_status::kUsage;
        return std::nullopt;
    }
    // Compared as passwords, so "0042" and "42" are the same one, as the window takes them.
    if (passwordOfLine(*first) != passwordOfLine(*second)) {
        fail(texts::kPasswordsDiffer);
        *status = exit_status::kUsage;
        return std::nullopt;
    }
    return passwordOfLine(*first);
}

std::unique_ptr<DiaryLock> CommandContext::lockForWriting(int* status) const {
    auto lock = std::make_unique<DiaryLock>(dataFolderOf(diaryFolder));
    switch (lock->acquire()) {
        case DiaryLock::Outcome::Acquired:
            return lock;
        case DiaryLock::Outcome::HeldByAnother:
            fail(texts::kDiaryInUse.arg(native(lock->path())));
            break;
        case DiaryLock::Outcome::CannotLock:
            fail(texts::kLockFailed.arg(native(lock->path()), lock->reason()));
            break;
    }
    *status = exit_status::kDiaryInUse;
    return nullptr;
}

std::optional<QDate> CommandContext::dateOption(const QString& option, QDate fallback,
                                                int* status) const {
    if (!args.values.contains(option)) return fallback;
    const QString text = args.value(option);
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!isStorableDate(date)) {
        fail(texts::kBadDate.arg(option, text));
        *status = exit_status::kUsage;
        return std::nullopt;
    }
    return date;
}

}  // namespace velmora::tool
