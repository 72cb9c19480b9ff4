// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/atomic_write_calls.h"
#include "common/file_system.h"

namespace velmora {

AtomicWriteCalls systemAtomicWriteCalls() {
    return {::mkostemp, ::fchmod, ::write, ::fsync, ::close, ::rename, ::unlink, ::fsync};
}

AtomicWriteCalls& atomicWriteCalls() {
    static AtomicWriteCalls calls = systemAtomicWriteCalls();
    return calls;
}

namespace {

// mkostemp() replaces these six characters with letters and digits.
constexpr char kTempSuffix[] = ".XXXXXX";
constexpr qsizetype kTempSuffixLength = sizeof(kTempSuffix) - 1;

bool writeAll(int fd, const char* data, qsizetype size, int* err) {
    while (size > 0) {
        const ssize_t n = atomicWriteCalls().write(fd, data, static_cast<size_t>(size));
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

// The regular file that a write to `path` replaces or creates: the path itself, or the end of
// the links it names. Empty, with *error, when nothing may be written there.
QByteArray fileToReplace(const QByteArray& path, QString* error) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        if (errno == ENOENT) return path;
        *error = systemReason(errno);
        return {};
    }
    if (S_ISREG(st.st_mode)) return path;
    if (!S_ISLNK(st.st_mode)) {
        *error = notRegularReason(st.st_mode);
        return {};
    }
    char target[PATH_MAX];
    if (!::realpath(path.constData(), target)) {
        *error = errno == ENOENT
                     ? QStringLiteral("リンクの指す先がありません（") + systemReason(ENOENT) + u'）'
                     : systemReason(errno);
        return {};
    }
    if (::stat(target, &st) != 0) {
        *error = systemReason(errno);
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        *error = QStringLiteral("リンクの指す先は、") + notRegularReason(st.st_mode);
        return {};
    }
    return QByteArray(target);
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { discard(); }

void AtomicFileWriter::discard() {
    if (fd_ < 0) return;
    AtomicWriteCalls& calls = atomicWriteCalls();
    calls.close(fd_);
    calls.unlink(tempName_.constData());
    fd_ = -1;
}

bool AtomicFileWriter::open(const QString& path, unsigned mode, QString* error) {
    discard();
    error_ = 0;
    QString reason;
    finalName_ = fileToReplace(QFile::encodeName(path), &reason);
    if (finalName_.isEmpty()) {
        if (error) *error = reason;
        return false;
    }
    const qsizetype slash = finalName_.lastIndexOf('/');
    directory_ =
        slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : finalName_.first(slash));
    // Hidden and with a suffix, so nothing that looks for entry files mistakes it for one.
    tempName_ = directory_ + "/." + finalName_.sliced(slash + 1) + kTempSuffix;

    AtomicWriteCalls& calls = atomicWriteCalls();
    fd_ = calls.mkostemp(tempName_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        if (error) *error = systemReason(errno);
        return false;
    }
    if (calls.fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
        const int err = errno;
        discard();
        if (error) *error = systemReason(err);
        return false;
    }
    return true;
}

bool AtomicFileWriter::append(QByteArrayView piece, QString* error) {
    if (fd_ >= 0 && error_ == 0) writeAll(fd_, piece.data(), piece.size(), &error_);
    if (fd_ >= 0 && error_ == 0) return true;
    if (error) *error = systemReason(error_ ? error_ : EBADF);
    return false;
}

bool AtomicFileWriter::commit(QString* error, const MayReplace& mayReplace, bool* refused) {
    if (refused) *refused = false;
    if (fd_ < 0) {
        if (error) *error = systemReason(EBADF);
        return false;
    }
    AtomicWriteCalls& calls = atomicWriteCalls();
    int err = error_;
    bool ok = err == 0 && (calls.fsync(fd_) == 0 || (err = errno, false));
    if (calls.close(fd_) != 0 && ok) {
        err = errno;
        ok = false;
    }
    fd_ = -1;
    if (ok && mayReplace && !mayReplace(tempName_)) {
        calls.unlink(tempName_.constData());
        if (refused) *refused = true;
        return false;
    }
    ok = ok &&
         (calls.rename(tempName_.constData(), finalName_.constData()) == 0 || (err = errno, false));
    if (!ok) {
        calls.unlink(tempName_.constData());
        if (error) *error = systemReason(err);
        return false;
    }
    QString reason;
    if (!syncFolder(directory_, &reason)) {
        if (error) *error = reason;
        return false;
    }
    return true;
}

bool writeFileAtomically(const QString& path, QByteArrayView content, QString* error,
                         unsigned mode) {
    return writeFileAtomically(path, content, error, mode, {}, nullptr);
}

bool writeFileAtomically(const QString& path, QByteArrayView content, QString* error, unsigned mode,
                         const MayReplace& mayReplace, bool* refused) {
    if (refused) *refused = false;
    AtomicFileWriter writer;
    return writer.open(path, mode, error) && writer.append(content, error) &&
           writer.commit(error, mayReplace, refused);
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
