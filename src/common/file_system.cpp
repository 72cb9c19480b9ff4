// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <optional>

#include "common/atomic_write_calls.h"

namespace velmora {

namespace {

// Wraps the POSIX calls behind checked reads, permission changes and folder checks, and turns
// errno values into messages for the user. A read goes through OpenedRegularFile: its constructor
// examines the name, opens it, examines the descriptor again and keeps the outcome in checked_,
// which read() hands back when no descriptor is open. The descriptor belongs to that object until
// read() or the destructor closes it, so tightening the file's mode through the object has to come
// before read(). Errno is copied or used before another system call can overwrite it.
QString japaneseReason(int err) {
    switch (err) {
        case ENOSPC:
            return QStringLiteral("ディスクの空きがありません");
        case EACCES:
        case EPERM:
            return QStringLiteral("アクセスする権限がありません");
        case EROFS:
            return QStringLiteral("読み取り専用のファイルシステムです");
        case EISDIR:
            return QStringLiteral("ファイルではなくフォルダです");
        case EIO:
            return QStringLiteral("ディスクの読み書きでエラーが起きました");
        case EDQUOT:
            return QStringLiteral("ディスクの使用量の上限（クォータ）を超えています");
        case ENAMETOOLONG:
            return QStringLiteral("名前が長すぎます");
        default:
            // An empty text tells systemReason() to show the system's wording alone.
            return QString();
    }
}

}  // namespace

QString notRegularReason(unsigned mode) {
    if (S_ISDIR(mode)) return systemReason(EISDIR);
    if (S_ISFIFO(mode)) return QStringLiteral("通常のファイルではなく、名前付きパイプです");
    if (S_ISSOCK(mode)) return QStringLiteral("通常のファイルではなく、ソケットです");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("通常のファイルではなく、デバイスです");
    return QStringLiteral("通常のファイルではありません");
}

namespace {

FileRead failed(QString error) {
    FileRead result;
    result.status = ReadStatus::Failed;
    result.error = std::move(error);
    return result;
}

// The checks of readRegularFile on what a name or an open descriptor leads to.
std::optional<FileRead> refusal(const struct stat& st, qint64 sizeLimit) {
    if (!S_ISREG(st.st_mode)) {
        FileRead result = failed(notRegularReason(st.st_mode));
        // A folder is refused too but is not marked special; its reason comes from EISDIR instead.
        result.special = !S_ISDIR(st.st_mode);
        return result;
    }
    // A size equal to the limit still passes: with the default limit, 1073741824 bytes are
    // accepted and one more is refused.
    if (st.st_size > sizeLimit)
        return failed(QStringLiteral("日記のファイルとしては大きすぎます（%1 バイト）")
                          .arg(static_cast<qint64>(st.st_size)));
    return std::nullopt;
}

}  // namespace

QString systemReason(int err) {
    const QString system = QString::fromLocal8Bit(std::strerror(err));
    const QString japanese = japaneseReason(err);
    return japanese.isEmpty() ? system : japanese + u'（' + system + u'）';
}

QString pathForDisplay(const QString& path) {
    // A relative name is joined to the current directory and tidied, so "./a/../b" in /tmp shows
    // as /tmp/b; an absolute path is not tidied.
    return QDir::toNativeSeparators(
        QDir::isRelativePath(path) ? QDir::cleanPath(QDir::currentPath() + u'/' + path) : path);
}

bool existsNoFollow(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

Result<void> syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    const bool ok = atomicWriteCalls().fsyncFolder(fd) == 0;
    // Saved before close(), which may set errno itself.
    const int err = errno;
    ::close(fd);
    // Some file systems have no way to flush a folder; that is no failed write.
    if (ok || err == EINVAL || err == EROFS || err == ENOTSUP) return {};
    return Failure{systemReason(err)};
}

void makeOwnerOnly(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    // Mode 0644 has group and other bits and becomes 0600; 0600 has none, so no chmod is made.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) == 0) return;
    ::chmod(name.constData(), st.st_mode & S_IRWXU);
}

Result<void> createPrivateFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), S_IRWXU) == 0) return {};
    const int err = errno;
    struct stat st {};
    // stat() follows links, so a link to a folder counts as the folder. Anything else under the
    // name fails with the EEXIST reason saved above.
    if (err == EEXIST && ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return Failure{systemReason(err)};
}

OpenedRegularFile::OpenedRegularFile(const QString& path, qint64 sizeLimit) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // Asked before opening: opening a device may already do something.
    if (::stat(name.constData(), &st) != 0) {
        // On ENOENT checked_ keeps its default status, Missing.
        if (errno != ENOENT) checked_ = failed(systemReason(errno));
        return;  // nothing there, or a link that leads nowhere
    }
    if (auto refused = refusal(st, sizeLimit)) {
        checked_ = *refused;
        return;
    }
    // Without waiting, should a FIFO have taken the name meanwhile.
    fd_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        if (errno != ENOENT) checked_ = failed(systemReason(errno));
        return;  // gone meanwhile
    }
    // The name may have come to mean another file between stat() and open(), so the checks are
    // repeated on what was really opened.
    if (::fstat(fd_, &st) != 0) {
        checked_ = failed(systemReason(errno));
    } else if (auto refused = refusal(st, sizeLimit)) {
        checked_ = *refused;
    } else {
        checked_.status = ReadStatus::Read;
        size_ = static_cast<qint64>(st.st_size);
        mode_ = st.st_mode;
        return;
    }
    ::close(fd_);
    // Keeps the destructor from closing this number a second time, and makes read() return the
    // refusal.
    fd_ = -1;
}

void OpenedRegularFile::makeOwnerOnly() {
    if (fd_ < 0 || (mode_ & (S_IRWXG | S_IRWXO)) == 0) return;
    // The remembered mode changes only if fchmod() succeeds, so a repeated call then has nothing
    // to do; the file type bits are kept.
    if (::fchmod(fd_, mode_ & S_IRWXU) == 0) mode_ &= S_IFMT | S_IRWXU;
}

OpenedRegularFile::~OpenedRegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

FileRead OpenedRegularFile::read(qint64 readAtMost) {
    if (fd_ < 0) return checked_;
    qint64 size = size_;
    // A negative readAtMost means no cap; 0 skips the loop and gives Read with empty content.
    if (readAtMost >= 0 && readAtMost < size) size = readAtMost;
    FileRead result;
    result.status = ReadStatus::Read;
    result.content.resize(static_cast<qsizetype>(size));
    qint64 got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd_, result.content.data() + got, static_cast<size_t>(size - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Replaces the whole result, so bytes read before the error are dropped.
            result = failed(systemReason(errno));
            break;
        }
        if (n == 0) break;  // the file shrank meanwhile: what it holds now
        got += n;
    }
    // The buffer was sized in advance; this cuts off the tail that was never filled.
    if (result.status == ReadStatus::Read) result.content.truncate(static_cast<qsizetype>(got));
    ::close(fd_);
    fd_ = -1;
    return result;
}

FileRead readRegularFile(const QString& path, qint64 sizeLimit, qint64 readAtMost) {
    return OpenedRegularFile(path, sizeLimit).read(readAtMost);
}

Result<void> checkFolderWritable(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    // Asked for this process's own rights: a read-only file system refuses even root.
    if (::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return Failure{systemReason(errno)};
    struct statvfs fs {};
    // If statvfs() itself fails, the access check above decides alone.
    if (::statvfs(name.constData(), &fs) == 0) {
        if (fs.f_flag & ST_RDONLY) return Failure{systemReason(EROFS)};
        // Root may still use the blocks kept for it.
        const auto available = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
        if (available == 0) return Failure{systemReason(ENOSPC)};
    }
    return {};
}

}  // namespace velmora
