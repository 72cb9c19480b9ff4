// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>

namespace velmora::testing {

// Real file-system faults made with mounts: a small tmpfs that fills up, and a folder made
// read-only by a read-only bind mount. Permissions cannot do this for root, which is who runs the
// tests here and in CI. Mounting needs CAP_SYS_ADMIN; where it is missing the tests skip and say
// why.
//
// Every mount is made in a mount namespace of this process's own, entered on first use, so the
// mounts vanish with the process even when a test crashes, and no other process sees them.
namespace mounts {

inline QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Empty when this process may mount; else why not, saying that it needs root (scripts/test.sh
// allows such skips to an ordinary user).
inline QString unavailableReason() {
    static const QString reason = []() -> QString {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("needs root: no mount namespace of its own: ") + systemReason();
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("needs root: mounts cannot be made private: ") + systemReason();
        return QString();
    }();
    return reason;
}

// A tmpfs of `bytes` bytes on the folder, hiding what it holds until it is unmounted.
inline QString mountTmpfs(const QString& folder, qint64 bytes) {
    if (const QString why = unavailableReason(); !why.isEmpty()) return why;
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) !=
        0)
        return QStringLiteral("cannot mount a tmpfs: ") + systemReason();
    return QString();
}

// The folder, seen read-only at its own place.
inline QString makeReadOnly(const QString& folder) {
    if (const QString why = unavailableReason(); !why.isEmpty()) return why;
    const QByteArray path = QFile::encodeName(folder);
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
        return QStringLiteral("cannot bind-mount: ") + systemReason();
    if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
        0) {
        const QString why = QStringLiteral("cannot remount read-only: ") + systemReason();
        ::umount2(path.constData(), MNT_DETACH);
        return why;
    }
    return QString();
}

inline bool unmount(const QString& folder) {
    return ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH) == 0;
}

// Writes a file until the file system holding it is full. True when it filled up.
inline bool fillUp(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const QByteArray block(4096, 'x');
    bool full = false;
    for (;;) {
        const ssize_t n = ::write(fd, block.constData(), static_cast<size_t>(block.size()));
        if (n < 0) {
            full = errno == ENOSPC;
            break;
        }
    }
    ::close(fd);
    return full;
}

}  // namespace mounts
}  // namespace velmora::testing
