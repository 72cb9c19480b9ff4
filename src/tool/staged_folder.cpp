// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/staged_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/file_system.h"
#include "tool/export_leftovers.h"
#include "tool/staged_folder_calls.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

StagedFolderCalls systemStagedFolderCalls() {
    return {::mkdtemp,
            [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
            ::write,
            ::close,
            ::syncfs,
            ::fsync,
            ::rename};
}

StagedFolderCalls& stagedFolderCalls() {
    static StagedFolderCalls calls = systemStagedFolderCalls();
    return calls;
}

namespace {

Failure<QString> failure(int err) { return Failure{systemReason(err)}; }

// One new file, every write checked; the system's error number, or 0.
int writeNewFile(const QByteArray& path, const QByteArray& content) {
    const StagedFolderCalls& calls = stagedFolderCalls();
    const int fd = calls.open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    const char* data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t n = calls.write(fd, data, static_cast<size_t>(left));
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            const int err = n < 0 ? errno : ENOSPC;
            calls.close(fd);
            return err;
        }
        data += n;
        left -= n;
    }
    return calls.close(fd) == 0 ? 0 : errno;
}

// Flushes the folder's file system (every staged file at once) or the folder's names; the
// system's error number, or 0. The last flush of the names, after the moves, is asked for but
// not required, as before: some file systems cannot flush a folder.
int syncPath(const QString& path, bool wholeFileSystem) {
    const StagedFolderCalls& calls = stagedFolderCalls();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // One flush of the file system makes every staged file durable, where a flush per file
    // would take most of an export of decades.
    const int result = wholeFileSystem ? calls.syncfs(fd) : calls.fsyncFolder(fd);
    const int err = result == 0 ? 0 : errno;
    ::close(fd);
    return err;
}

}  // namespace

Result<void, StagedFolder::Refusal> StagedFolder::open(const QString& destination, bool replace) {
    const QFileInfo info(destination);
    destination_ = info.absoluteFilePath();
    struct stat st {};
    if (::lstat(QFile::encodeName(destination_).constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) return Failure{Refusal{Refusal::NotAFolder, {}}};
        const bool holdsFiles =
            !QDir(destination_)
                 .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (holdsFiles && !replace) return Failure{Refusal{Refusal::Taken, {}}};
        intoExisting_ = true;
    }
    const QString stagingParent = intoExisting_ ? destination_ : info.absolutePath();
    QByteArray name =
        QFile::encodeName(stagingParent + u'/' + exportStagingTemplate(info.fileName()));
    if (!stagedFolderCalls().mkdtemp(name.data()))
        return Failure{Refusal{Refusal::Failed, systemReason(errno)}};
    staging_ = QFile::decodeName(name);
    const unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, 3u);
    for (unsigned t = 0; t < helpers; ++t) writers_.emplace_back([this] { writeFiles(); });
    flusher_ = std::thread([this] { flushWhileWriting(); });
    return {};
}

StagedFolder::~StagedFolder() {
    stopWriters();
    if (!staging_.isEmpty()) QDir(staging_).removeRecursively();
}

void StagedFolder::add(QString name, QByteArray content) {
    names_ << name;
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back({std::move(name), std::move(content)});
    }
    changed_.notify_one();
}

void StagedFolder::writeFiles() {
    const QByteArray folder = QFile::encodeName(staging_) + '/';
    for (;;) {
        File file;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return closed_ || !queue_.empty(); });
            if (queue_.empty()) return;
            file = std::move(queue_.front());
            queue_.pop_front();
            if (firstError_ != 0) continue;  // the export has failed; the rest is not written
        }
        const int err = writeNewFile(folder + QFile::encodeName(file.name), file.content);
        const std::lock_guard lock(mutex_);
        if (err != 0 && firstError_ == 0) firstError_ = err;
        bytesUnflushed_ += file.content.size();
        if (++filesUnflushed_ >= kFilesPerFlush || bytesUnflushed_ >= kBytesPerFlush)
            flushNeeded_.notify_one();
    }
}

void StagedFolder::flushWhileWriting() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            flushNeeded_.wait(lock, [this] {
                return writersDone_ || filesUnflushed_ >= kFilesPerFlush ||
                       bytesUnflushed_ >= kBytesPerFlush;
            });
            // The last flush is commit()'s, which also reports what this one would.
            if (writersDone_ || firstError_ != 0) return;
            filesUnflushed_ = bytesUnflushed_ = 0;
        }
        // An error seen here may not be reported again to a later flush.
        if (const int err = syncPath(staging_, true)) {
            const std::lock_guard lock(mutex_);
            if (firstError_ == 0) firstError_ = err;
        }
    }
}

void StagedFolder::stopWriters() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : writers_) t.join();
    writers_.clear();
    {
        const std::lock_guard lock(mutex_);
        writersDone_ = true;
    }
    flushNeeded_.notify_all();
    if (flusher_.joinable()) flusher_.join();
}

Result<void> StagedFolder::commit() {
    const StagedFolderCalls& calls = stagedFolderCalls();
    stopWriters();
    if (firstError_ != 0) return failure(firstError_);
    if (const int err = syncPath(staging_, true)) return failure(err);
    if (!intoExisting_) {
        if (calls.rename(QFile::encodeName(staging_).constData(),
                         QFile::encodeName(destination_).constData()) != 0)
            return failure(errno);
        staging_.clear();
        syncPath(QFileInfo(destination_).absolutePath(), false);
        return {};
    }
    // Every name first: a folder (or anything but a file or a link) of a new file's name would
    // stop the moves halfway.
    QList<bool> replaces;
    for (const QString& name : names_) {
        struct stat st {};
        const bool taken =
            ::lstat(QFile::encodeName(destination_ + u'/' + name).constData(), &st) == 0;
        if (taken && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
            return Failure{texts::kExportNameNotAFile.arg(QDir::toNativeSeparators(name))};
        }
        replaces << taken;
    }
    for (qsizetype i = 0; i < names_.size(); ++i) {
        if (calls.rename(QFile::encodeName(staging_ + u'/' + names_[i]).constData(),
                         QFile::encodeName(destination_ + u'/' + names_[i]).constData()) != 0)
            return failure(errno);
        moved_ << names_[i];
        if (replaces[i]) replaced_ << names_[i];
    }
    QDir(destination_).rmdir(QFileInfo(staging_).fileName());
    staging_.clear();
    syncPath(destination_, false);
    return {};
}

}  // namespace velmora::tool
