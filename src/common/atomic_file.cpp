#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace velmora {

namespace {

QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

bool writeAll(int fd, const char* data, qsizetype size, int* err) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            *err = errno;
            return false;
        }
        if (n == 0) {  // no progress: treat like a full disk rather than spin
            *err = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void syncDirectory(const QByteArray& directory) {
    const int fd = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeFileAtomically(const QString& path, QByteArrayView content, QString* error,
                         unsigned newFileMode) {
    const QFileInfo info(path);
    const QByteArray finalName = QFile::encodeName(info.absoluteFilePath());
    const QByteArray directory = QFile::encodeName(info.absolutePath());
    // Hidden and with a suffix, so nothing that looks for entry files mistakes it for one.
    QByteArray tempName = directory + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";

    auto fail = [&](int err) {
        if (error) *error = reason(err);
        return false;
    };

    struct stat existing {};
    const bool replacing = ::stat(finalName.constData(), &existing) == 0;
    if (replacing && S_ISDIR(existing.st_mode)) return fail(EISDIR);

    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);

    int err = 0;
    const mode_t mode = replacing ? (existing.st_mode & 07777) : static_cast<mode_t>(newFileMode);
    bool ok = ::fchmod(fd, mode) == 0 || (err = errno, false);
    ok = ok && writeAll(fd, content.data(), content.size(), &err);
    ok = ok && (::fsync(fd) == 0 || (err = errno, false));
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    ok = ok && (::rename(tempName.constData(), finalName.constData()) == 0 || (err = errno, false));
    if (!ok) {
        ::unlink(tempName.constData());
        return fail(err);
    }
    syncDirectory(directory);
    return true;
}

}  // namespace velmora
