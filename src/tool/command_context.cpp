// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/command_context.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>

#include "common/leading_number.h"
#include "common/password_text.h"
#include "storage/day_files.h"
#include "tool/exit_status.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

namespace {

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

std::int32_t passwordOfLine(QStringView line) { return passwordNumber(line.left(8)); }

PasswordFile readPasswordFile(const QString& path) {
    PasswordFile file;
    const auto content = readWholeFile(path, &file.unreadable);
    if (!content) return file;
    QByteArrayView bytes(*content);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        file.refused = texts::kPasswordFileUtf16;
        return file;
    }
    if (bytes.contains('\0')) {
        file.refused = texts::kPasswordFileNul;
        return file;
    }
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        file.refused = texts::kPasswordFileNotUtf8;
        return file;
    }
    QList<std::int32_t> passwords;
    auto take = [&](QStringView line) {
        // Only what the password reading takes is checked: the window keeps 8 characters too.
        if (holdsMisreadPasswordCharacter(line.left(8)) && file.refused.isEmpty())
            file.refused = texts::kPasswordFileMisread.arg(passwords.size() + 1);
        passwords << passwordOfLine(line);
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r') continue;
        take(QStringView(text).mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) take(QStringView(text).mid(start));
    if (file.refused.isEmpty()) file.passwords = std::move(passwords);
    return file;
}

void CommandContext::fail(const QString& message) const {
    io.err(QStringLiteral("velmora-tool: ") + message);
}

int CommandContext::endInterrupted() const {
    fail(texts::kInterrupted);
    return 128 + io.interruption();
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
        fail(texts::kDataFolderUnreadable.arg(native(data),
                                              QString::fromLocal8Bit(std::strerror(errno))));
        *status = exit_status::kNoDiary;
    }
    return days;
}

std::optional<QList<std::int32_t>> CommandContext::passwordsOfFile(const QString& fileOption,
                                                                   int* status) const {
    const QString path = QDir(io.currentFolder()).absoluteFilePath(args.value(fileOption));
    PasswordFile file = readPasswordFile(path);
    if (!file.unreadable.isEmpty()) {
        fail(texts::kPasswordFileUnreadable.arg(native(path), file.unreadable));
    } else if (!file.refused.isEmpty()) {
        fail(texts::kPasswordFileRefused.arg(native(path), file.refused));
    } else if (file.passwords->isEmpty()) {
        fail(texts::kPasswordFileEmpty.arg(native(path)));
        file.passwords.reset();
    } else {
        struct stat st {};
        // Readable by others, the file gives away every day it opens; it is still used, since
        // the user asked for it, but the user is told.
        if (::stat(QFile::encodeName(path).constData(), &st) == 0 &&
            (st.st_mode & (S_IRGRP | S_IROTH)) != 0)
            fail(texts::kPasswordFileShared.arg(native(path)));
    }
    if (!file.passwords) *status = exit_status::kUsage;
    return file.passwords;
}

std::optional<std::int32_t> CommandContext::askedPassword(const QString& prompt,
                                                          const QString& fileOption,
                                                          int* status) const {
    const auto answer = io.askHidden(prompt);
    if (!answer) {
        fail(texts::kNoTerminal.arg(fileOption));
    } else if (holdsMisreadPasswordCharacter(QStringView(*answer).left(8))) {
        fail(texts::kTypedPasswordMisread);
    } else {
        return passwordOfLine(*answer);
    }
    *status = exit_status::kUsage;
    return std::nullopt;
}

std::optional<QList<std::int32_t>> CommandContext::passwords(int* status) const {
    const QString fileOption = QStringLiteral("--password-file");
    if (args.values.contains(fileOption)) return passwordsOfFile(fileOption, status);
    const auto answer = askedPassword(texts::kAskPassword, fileOption, status);
    if (!answer) return std::nullopt;
    return QList<std::int32_t>{*answer};
}

std::optional<std::int32_t> CommandContext::writingPassword(const QString& fileOption,
                                                            const QString& ask,
                                                            const QString& askAgain,
                                                            int* status) const {
    if (args.values.contains(fileOption)) {
        const auto list = passwordsOfFile(fileOption, status);
        if (!list) return std::nullopt;
        return list->first();
    }
    const auto first = askedPassword(ask, fileOption, status);
    if (!first) return std::nullopt;
    const auto second = askedPassword(askAgain, fileOption, status);
    if (!second) return std::nullopt;
    // Compared as passwords, so "0042" and "42" are the same one, as the window takes them.
    if (*first != *second) {
        fail(texts::kPasswordsDiffer);
        *status = exit_status::kUsage;
        return std::nullopt;
    }
    return first;
}

std::unique_ptr<DiaryLock> CommandContext::lockForWriting(int* status) const {
    auto lock = std::make_unique<DiaryLock>(dataFolderOf(diaryFolder));
    switch (lock->acquire()) {
        case DiaryLock::Outcome::Acquired:
            // What a killed import or repassword (or window) left half-written goes, as the
            // window sweeps it at its start: under the lock nobody else is writing.
            DayFiles(diaryFolder).removeInterruptedSaves();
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
