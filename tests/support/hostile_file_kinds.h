// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>
#include <cstring>
#include <initializer_list>

namespace velmora::testing {

// Things that may take a file's name: a user's mistake, another program's leftovers, or an
// attack. None of them is a regular file, or none of a size this program could have written.
enum class HostileKind {
    Fifo,        // a named pipe: opening it for reading waits for a writer
    LinkToFifo,  // a symbolic link to one
    LinkToZero,  // a link to /dev/zero: endless bytes
    Folder,      // a folder
    Socket,      // a socket, which cannot be opened at all
    HugeSparse,  // a regular file of 2 GB that takes no disk space
    // A block device (the first loop device's number); only root can make one, so it is in no
    // table unless asked for.
    BlockDevice,
};

inline QString hostileKindName(HostileKind kind) {
    switch (kind) {
        case HostileKind::Fifo:
            return QStringLiteral("FIFO");
        case HostileKind::LinkToFifo:
            return QStringLiteral("link to a FIFO");
        case HostileKind::LinkToZero:
            return QStringLiteral("link to /dev/zero");
        case HostileKind::Folder:
            return QStringLiteral("folder");
        case HostileKind::Socket:
            return QStringLiteral("socket");
        case HostileKind::HugeSparse:
            return QStringLiteral("2 GB sparse file");
        case HostileKind::BlockDevice:
            return QStringLiteral("block device");
    }
    return {};
}

// A table column "kind" with one row for each of `kinds`, named after it.
inline void addHostileKinds(std::initializer_list<HostileKind> kinds = {
                                HostileKind::Fifo, HostileKind::LinkToFifo, HostileKind::LinkToZero,
                                HostileKind::Folder, HostileKind::Socket,
                                HostileKind::HugeSparse}) {
    QTest::addColumn<HostileKind>("kind");
    for (HostileKind kind : kinds) QTest::newRow(qPrintable(hostileKindName(kind))) << kind;
}

// The file type at a path, without following a link; 0 when nothing is there.
inline unsigned fileTypeAt(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Puts `kind` at `path`; false (with a failed check) when it cannot be made.
inline bool makeHostile(const QString& path, HostileKind kind) {
    const QByteArray name = QFile::encodeName(path);
    const QByteArray fifo = name + ".fifo";
    switch (kind) {
        case HostileKind::Fifo:
            return ::mkfifo(name.constData(), 0600) == 0;
        case HostileKind::LinkToFifo:
            return ::mkfifo(fifo.constData(), 0600) == 0 &&
                   ::symlink(fifo.constData(), name.constData()) == 0;
        case HostileKind::LinkToZero:
            return ::symlink("/dev/zero", name.constData()) == 0;
        case HostileKind::Folder:
            return ::mkdir(name.constData(), 0700) == 0;
        case HostileKind::Socket: {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            if (static_cast<size_t>(name.size()) >= sizeof(address.sun_path)) return false;
            std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool bound =
                fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
            if (fd >= 0) ::close(fd);
            return bound;
        }
        case HostileKind::HugeSparse: {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.resize(qint64(2) << 30);
        }
        case HostileKind::BlockDevice:
            return ::mknod(name.constData(), S_IFBLK | 0600, makedev(7, 0)) == 0;
    }
    return false;
}

}  // namespace velmora::testing

Q_DECLARE_METATYPE(velmora::testing::HostileKind)
