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

// Writes all of `data`; fails with the error number of the write that failed.
Result<void, int> writeAll(int fd, const char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t n = atomicWriteCalls().write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return Failure{errno};
        }
        if (n == 0) return Failure{ENOSPC};  // no progress: treat like a full disk rather than spin
        data += n;
        size -= n;
    }
    return {};
}

// The regular file that a write to `path` replaces or creates: the path itself, or the end of
// the links it names; fails when nothing may be written there.
Result<QByteArray> fileToReplace(const QByteArray& path) {
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        if (errno == ENOENT) return path;
        return Failure{systemReason(errno)};
    }
    if (S_ISREG(st.st_mode)) return path;
    if (!S_ISLNK(st.st_mode)) return Failure{notRegularReason(st.st_mode)};
    char target[PATH_MAX];
    if (!::realpath(path.constData(), target)) {
        return Failure{errno == ENOENT ? QStringLiteral("リンクの指す先がありません（") +
                                             systemReason(ENOENT) + u'）'
                                       : systemReason(errno)};
    }
    if (::stat(target, &st) != 0) return Failure{systemReason(errno)};
    if (!S_ISREG(st.st_mode))
        return Failure{QStringLiteral("リンクの指す先は、") + notRegularReason(st.st_mode)};
    return QByteArray(target);
}

}  // namespace

AtomicFileWriter::~AtomicFileWriter() { discard(); }

void AtomicFileWriter::discard() {
    AtomicWriteCalls& calls = atomicWriteCalls();
    if (fd_ >= 0) calls.close(fd_);
    if (fd_ >= 0 || flushed_) calls.unlink(tempName_.constData());
    fd_ = -1;
    flushed_ = false;
}

Result<void> AtomicFileWriter::open(const QString& path, unsigned mode) {
    discard();
    error_ = 0;
    finalName_.clear();
    auto target = fileToReplace(QFile::encodeName(path));
    if (!target) return Failure{target.error()};
    finalName_ = std::move(*target);
    const qsizetype slash = finalName_.lastIndexOf('/');
    directory_ =
        slash < 0 ? QByteArray(".") : (slash == 0 ? QByteArray("/") : finalName_.first(slash));
    // Hidden and with a suffix, so nothing that looks for entry files mistakes it for one.
    tempName_ = directory_ + "/." + finalName_.sliced(slash + 1) + kTempSuffix;

    AtomicWriteCalls& calls = atomicWriteCalls();
    fd_ = calls.mkostemp(tempName_.data(), O_CLOEXEC);
    if (fd_ < 0) return Failure{systemReason(errno)};
    if (calls.fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
        const int err = errno;
        discard();
        return Failure{systemReason(err)};
    }
    return {};
}

Result<void> AtomicFileWriter::append(QByteArrayView piece) {
    if (fd_ >= 0 && error_ == 0) {
        const auto written = writeAll(fd_, piece.data(), piece.size());
        if (!written) error_ = written.error();
    }
    if (fd_ >= 0 && error_ == 0) return {};
    return Failure{systemReason(error_ ? error_ : EBADF)};
}

void AtomicFileWriter::startWriting() {
#ifdef __linux__
    // Only a hint: whatever goes wrong on the way shows at the flush.
    if (fd_ >= 0 && error_ == 0) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

Result<void> AtomicFileWriter::flush() {
    if (flushed_) return {};
    if (fd_ < 0) return Failure{systemReason(EBADF)};
    AtomicWriteCalls& calls = atomicWriteCalls();
    int err = error_;
    bool ok = err == 0 && (calls.fsync(fd_) == 0 || (err = errno, false));
    if (calls.close(fd_) != 0 && ok) {
        err = errno;
        ok = false;
    }
    fd_ = -1;
    if (!ok) {
        calls.unlink(tempName_.constData());
        return Failure{systemReason(err)};
    }
    flushed_ = true;
    return {};
}

Result<void> AtomicFileWriter::replace() {
    if (const auto flushedNow = flush(); !flushedNow) return flushedNow;
    flushed_ = false;
    AtomicWriteCalls& calls = atomicWriteCalls();
    if (calls.rename(tempName_.constData(), finalName_.constData()) != 0) {
        const int err = errno;
        calls.unlink(tempName_.constData());
        return Failure{systemReason(err)};
    }
    return {};
}

Result<void, WriteFailure> AtomicFileWriter::commit(const MayReplace& mayReplace) {
    if (const auto flushedNow = flush(); !flushedNow)
        return Failure{WriteFailure{false, flushedNow.error()}};
    if (mayReplace && !mayReplace(tempName_)) {
        discard();
        return Failure{WriteFailure{true, QString()}};
    }
    if (const auto replaced = replace(); !replaced)
        return Failure{WriteFailure{false, replaced.error()}};
    const auto synced = syncFolder(directory_);
    if (!synced) return Failure{WriteFailure{false, synced.error()}};
    return {};
}

Result<void> writeFileAtomically(const QString& path, QByteArrayView content, unsigned mode) {
    const auto written = writeFileAtomically(path, content, mode, {});
    if (!written) return Failure{written.error().reason};
    return {};
}

Result<void, WriteFailure> writeFileAtomically(const QString& path, QByteArrayView content,
                                               unsigned mode, const MayReplace& mayReplace) {
    AtomicFileWriter writer;
    if (auto opened = writer.open(path, mode); !opened)
        return Failure{WriteFailure{false, opened.error()}};
    if (auto appended = writer.append(content); !appended)
        return Failure{WriteFailure{false, appended.error()}};
    return writer.commit(mayReplace);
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
