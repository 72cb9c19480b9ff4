#include "tool/staged_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace velmora::tool {

namespace {

QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

bool failWith(int err, QString* error) {
    if (error) *error = reason(err);
    return false;
}

bool syncPath(const QString& path, bool wholeFileSystem) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // One flush of the file system writes every staged file, where a flush per file would take
    // most of an export of decades.
    const bool ok = (wholeFileSystem ? ::syncfs(fd) : ::fsync(fd)) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

StagedFolder::Opened StagedFolder::open(const QString& destination, bool replace, QString* error) {
    const QFileInfo info(destination);
    destination_ = info.absoluteFilePath();
    struct stat st {};
    if (::lstat(QFile::encodeName(destination_).constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) return Opened::NotAFolder;
        destinationHoldsFiles_ =
            !QDir(destination_)
                 .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (destinationHoldsFiles_ && !replace) return Opened::Taken;
    }
    QByteArray name = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                        info.fileName() + QStringLiteral(".export-XXXXXX"));
    if (!::mkdtemp(name.data())) {
        failWith(errno, error);
        return Opened::Failed;
    }
    staging_ = QFile::decodeName(name);
    return Opened::Ready;
}

StagedFolder::~StagedFolder() {
    if (!staging_.isEmpty()) QDir(staging_).removeRecursively();
}

namespace {

// One new file, every write checked; the system's error number, or 0.
int writeNewFile(const QByteArray& path, QByteArrayView content) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    const char* data = content.data();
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
    return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace

bool StagedFolder::add(const QList<File>& files, QString* error) {
    const QByteArray folder = QFile::encodeName(staging_) + '/';
    std::atomic<qsizetype> next{0};
    std::atomic<int> firstError{0};
    auto work = [&] {
        for (qsizetype i = next++; i < files.size() && firstError == 0; i = next++) {
            if (const int err =
                    writeNewFile(folder + QFile::encodeName(files[i].name), files[i].content)) {
                int none = 0;
                firstError.compare_exchange_strong(none, err);
            }
        }
    };
    const unsigned helpers = std::min(3u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    if (files.size() > 256)
        for (unsigned t = 0; t < helpers; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    if (firstError != 0) return failWith(firstError, error);
    for (const File& file : files) names_ << file.name;
    return true;
}

bool StagedFolder::commit(QString* error) {
    if (!syncPath(staging_, true)) return failWith(errno, error);
    const QString parent = QFileInfo(destination_).absolutePath();
    if (!destinationHoldsFiles_) {
        // Replaces an empty folder of that name as well.
        if (::rename(QFile::encodeName(staging_).constData(),
                     QFile::encodeName(destination_).constData()) != 0)
            return failWith(errno, error);
        staging_.clear();
        syncPath(parent, false);
        return true;
    }
    for (const QString& name : names_) {
        if (::rename(QFile::encodeName(staging_ + u'/' + name).constData(),
                     QFile::encodeName(destination_ + u'/' + name).constData()) != 0)
            return failWith(errno, error);
    }
    syncPath(destination_, false);
    return true;
}

}  // namespace velmora::tool
