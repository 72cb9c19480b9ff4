// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/command_context.h"

#include <QDir>
#include <QFileInfo>

#include "common/leading_number.h"
#include "tool/exit_status.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

std::int32_t passwordOfLine(QStringView line) { return passwordNumber(line.left(8)); }

Result<QList<std::int32_t>> readPasswordFile(const QString& path) {
    const auto content = readWholeFile(path);
    if (!content) return Failure{content.error()};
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

int CommandContext::fail(const CommandFailure& failure) const {
    fail(failure.message);
    return failure.status;
}

CommandResult<QList<DayFile>> CommandContext::dayFiles() const {
    if (!QFileInfo(diaryFolder).isDir())
        return stopWith(exit_status::kNoDiary, texts::kNoDiaryFolder.arg(native(diaryFolder)));
    const QString data = dataFolderOf(diaryFolder);
    if (!QFileInfo(data).isDir())
        return stopWith(exit_status::kNoDiary, texts::kNoDataFolder.arg(native(data)));
    auto days = listDayFiles(diaryFolder);
    if (!days)
        return stopWith(exit_status::kNoDiary,
                        texts::kDataFolderUnreadable.arg(native(data), days.error()));
    return *std::move(days);
}

namespace {

// The lines of the password file that an option names, of which there is at least one.
CommandResult<QList<std::int32_t>> passwordFileLines(const CommandContext& context,
                                                     const QString& fileOption) {
    const QString path =
        QDir(context.io.currentFolder()).absoluteFilePath(context.args.value(fileOption));
    auto list = readPasswordFile(path);
    if (!list)
        return stopWith(exit_status::kUsage,
                        texts::kPasswordFileUnreadable.arg(native(path), list.error()));
    if (list->isEmpty())
        return stopWith(exit_status::kUsage, texts::kPasswordFileEmpty.arg(native(path)));
    return *std::move(list);
}

}  // namespace

CommandResult<QList<std::int32_t>> CommandContext::passwords() const {
    const QString fileOption = QStringLiteral("--password-file");
    if (args.values.contains(fileOption)) return passwordFileLines(*this, fileOption);
    const auto answer = io.askHidden(texts::kAskPassword);
    if (!answer) return stopWith(exit_status::kUsage, texts::kNoTerminal.arg(fileOption));
    return QList<std::int32_t>{passwordOfLine(*answer)};
}

CommandResult<std::int32_t> CommandContext::writingPassword(const QString& fileOption,
                                                            const QString& ask,
                                                            const QString& askAgain) const {
    if (args.values.contains(fileOption)) {
        const auto list = passwordFileLines(*this, fileOption);
        if (!list) return Failure{list.error()};
        return list->first();
    }
    const auto first = io.askHidden(ask);
    const auto second = first ? io.askHidden(askAgain) : std::nullopt;
    if (!first || !second) return stopWith(exit_status::kUsage, texts::kNoTerminal.arg(fileOption));
    // Compared as passwords, so "0042" and "42" are the same one, as the window takes them.
    if (passwordOfLine(*first) != passwordOfLine(*second))
        return stopWith(exit_status::kUsage, texts::kPasswordsDiffer);
    return passwordOfLine(*first);
}

CommandResult<std::unique_ptr<DiaryLock>> CommandContext::lockForWriting() const {
    auto lock = std::make_unique<DiaryLock>(dataFolderOf(diaryFolder));
    QString message;
    switch (lock->acquire()) {
        case DiaryLock::Outcome::Acquired:
            return lock;
        case DiaryLock::Outcome::HeldByAnother:
            message = texts::kDiaryInUse.arg(native(lock->path()));
            break;
        case DiaryLock::Outcome::CannotLock:
            message = texts::kLockFailed.arg(native(lock->path()), lock->reason());
            break;
    }
    return stopWith(exit_status::kDiaryInUse, message);
}

CommandResult<QDate> CommandContext::dateOption(const QString& option, QDate fallback) const {
    if (!args.values.contains(option)) return fallback;
    const QString text = args.value(option);
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!isStorableDate(date))
        return stopWith(exit_status::kUsage, texts::kBadDate.arg(option, text));
    return date;
}

}  // namespace velmora::tool
