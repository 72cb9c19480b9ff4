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

#include "common/file_system.h"

namespace velmora::tool {

namespace {

Failure<QString> failure(int err) { return Failure{systemReason(err)}; }

// One new file, every write checked; the system's error number, or 0. Its way to the disk is
// started at once, so that the flush at the end has little left to wait for.
int writeNewFile(const QByteArray& path, const QByteArray& content) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    const char* data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            const int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return err;
        }
        data += n;
        left -= n;
    }
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return ::close(fd) == 0 ? 0 : errno;
}

bool syncPath(const QString& path, bool wholeFileSystem) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // One flush of the file system makes every staged file durable, where a flush per file
    // would take most of an export of decades.
    const bool ok = (wholeFileSystem ? ::syncfs(fd) : ::fsync(fd)) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

Result<void, StagedFolder::Refusal> StagedFolder::open(const QString& destination, bool replace) {
    const QFileInfo info(destination);
    destination_ = info.absoluteFilePath();
    struct stat st {};
    if (::lstat(QFile::encodeName(destination_).constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) return Failure{Refusal{Refusal::NotAFolder, {}}};
        destinationHoldsFiles_ =
            !QDir(destination_)
                 .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (destinationHoldsFiles_ && !replace) return Failure{Refusal{Refusal::Taken, {}}};
    }
    QByteArray name = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                        info.fileName() + QStringLiteral(".export-XXXXXX"));
    if (!::mkdtemp(name.data())) return Failure{Refusal{Refusal::Failed, systemReason(errno)}};
    staging_ = QFile::decodeName(name);
    const unsigned helpers = std::clamp(std::thread::hardware_concurrency(), 1u, 3u);
    for (unsigned t = 0; t < helpers; ++t) writers_.emplace_back([this] { writeFiles(); });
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
        if (const int err = writeNewFile(folder + QFile::encodeName(file.name), file.content)) {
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
}

Result<void> StagedFolder::commit() {
    stopWriters();
    if (firstError_ != 0) return failure(firstError_);
    if (!syncPath(staging_, true)) return failure(errno);
    const QString parent = QFileInfo(destination_).absolutePath();
    if (!destinationHoldsFiles_) {
        // Replaces an empty folder of that name as well.
        if (::rename(QFile::encodeName(staging_).constData(),
                     QFile::encodeName(destination_).constData()) != 0)
            return failure(errno);
        staging_.clear();
        syncPath(parent, false);
        return {};
    }
    for (const QString& name : names_) {
        if (::rename(QFile::encodeName(staging_ + u'/' + name).constData(),
                     QFile::encodeName(destination_ + u'/' + name).constData()) != 0)
            return failure(errno);
    }
    syncPath(destination_, false);
    return {};
}

}  // namespace velmora::tool
