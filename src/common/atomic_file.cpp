#include "common/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace velmora {

namespace {

// mkostemp() replaces these six characters with letters and digits.
constexpr char kTempSuffix[] = ".XXXXXX";
constexpr qsizetype kTempSuffixLength = sizeof(kTempSuffix) - 1;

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
    QByteArray tempName = directory + "/." + QFile::encodeName(info.fileName()) + kTempSuffix;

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

namespace {

// The final file's name when `name` is one of writeFileAtomically()'s temporaries, else empty.
QString finalNameOfTemporary(const QString& name) {
    if (name.size() <= 1 + kTempSuffixLength || !name.startsWith(u'.')) return {};
    const QStringView suffix = QStringView(name).right(kTempSuffixLength);
    if (suffix.front() != u'.') return {};
    for (const QChar c : suffix.mid(1)) {
        if (c.unicode() > 0x7F || !std::isalnum(static_cast<unsigned char>(c.unicode()))) return {};
    }
    return name.mid(1, name.size() - 1 - kTempSuffixLength);
}

}  // namespace

void removeInterruptedWrites(const QString& directory,
                             const std::function<bool(const QString& fileName)>& isOwnFile) {
    // Read with readdir(): the data folder can hold tens of thousands of day files, and only the
    // few hidden names are looked at further.
    const QByteArray folder = QFile::encodeName(directory);
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return;
    QList<QByteArray> leftovers;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') continue;
        const QString finalName = finalNameOfTemporary(QFile::decodeName(entry->d_name));
        if (!finalName.isEmpty() && isOwnFile(finalName)) leftovers << folder + '/' + entry->d_name;
    }
    ::closedir(dir);
    for (const QByteArray& path : leftovers) {
        struct stat st {};
        // Only a regular file, as the write makes it, and never what a link points at.
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.constData());
    }
}

}  // namespace velmora
