// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/diary_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <utility>

#include "common/file_system.h"

namespace velmora {

DiaryLock::DiaryLock(QString dataFolder) : path_(std::move(dataFolder)) {}

DiaryLock::~DiaryLock() {
    // Closing the descriptor also lets go of the lock.
    if (fd_ >= 0) ::close(fd_);
}

DiaryLock::Outcome DiaryLock::acquire() {
    // A second open of the folder would conflict with the lock this object already holds and
    // report HeldByAnother.
    if (fd_ >= 0) return Outcome::Acquired;
    // Read-only is enough for flock; links are followed, so every path to the folder meets here.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        reason_ = systemReason(errno);
        return Outcome::CannotLock;
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // close() may change errno, so it is saved first.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Outcome::HeldByAnother;
        reason_ = systemReason(err);
        return Outcome::CannotLock;
    }
    // Stored only once the lock is held, so fd_ >= 0 means locked, and a failed call can be
    // repeated.
    fd_ = fd;
    return Outcome::Acquired;
}

}  // namespace velmora
