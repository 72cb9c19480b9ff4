// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include "common/result.h"

// The few file-system calls the diary makes, in one place. Every path is used as given: a
// relative path stays relative to the working directory, whose own name is never decoded, so any
// name the kernel accepts works.
namespace velmora {

// The system's reason for an error number, for a message in Japanese: the common cases in
// Japanese, followed by the system's own text; any other case in the system's text alone.
QString systemReason(int err);

// Why something of this file type (st_mode) that is not a regular file cannot be used as one.
QString notRegularReason(unsigned mode);

// A path in full and in the platform's native form, for a message only: the name of the current
// directory is decoded for it, which may not give back the same bytes.
QString pathForDisplay(const QString& path);

// Whether anything exists by that name; a link counts, wherever it points.
bool existsNoFollow(const QString& path);

// Flushes a folder's list of names to disk, which makes a rename or a removal in it durable. A
// file system that cannot flush a folder (or a folder that cannot be opened for it) is no
// failure; only the flush itself failing is.
Result<void> syncFolder(const QByteArray& folder);

// Takes every right of the group and of others from a file (following a link), so that a diary's
// file copied in readable by all is private once the program has used it. Changes nothing when
// there is nothing to take; a file that is not the user's own, or a read-only file system, is
// left as it is: the file can still be used.
void makeOwnerOnly(const QString& path);

// Creates a folder readable and writable by its owner only. A folder that another process made
// meanwhile counts as made.
Result<void> createPrivateFolder(const QString& path);

// A day file is at most this large: the entry of a very long run, hex-encoded, with room to
// spare. Anything larger is no file this program wrote, and reading it could exhaust memory.
inline constexpr qint64 kLargestReadableFile = qint64(1) << 30;

enum class ReadStatus { Missing, Read, Failed };
struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    QByteArray content;
    QString error;         // why, when Failed
    bool special = false;  // Failed because a FIFO, a device or a socket is there
};

// Reads a regular file, following links, without ever blocking on a FIFO or a device: the file
// is opened without waiting, checked to be a regular file of at most `sizeLimit` bytes, and read
// up to the size it had when opened, or its first `readAtMost` bytes (0: the checks alone).
// Anything else (a FIFO, a device, a socket, a folder, a file too large, a failing read) is Failed
// with the reason; nothing by that name, or a link that leads nowhere, is Missing.
FileRead readRegularFile(const QString& path, qint64 sizeLimit = kLargestReadableFile,
                         qint64 readAtMost = -1);

// readRegularFile in two steps, for a caller that must ask something between the checks and the
// read: the file is opened and checked once, and read later from the same open descriptor.
class OpenedRegularFile final {
public:
    explicit OpenedRegularFile(const QString& path, qint64 sizeLimit = kLargestReadableFile);
    ~OpenedRegularFile();
    OpenedRegularFile(const OpenedRegularFile&) = delete;
    OpenedRegularFile& operator=(const OpenedRegularFile&) = delete;

    // What the checks found: Read when the file is open to be read, else Missing or Failed.
    const FileRead& checked() const { return checked_; }
    // The file up to the size it had when opened, or its first `readAtMost` bytes; what the checks
    // found when they refused it. Once only.
    FileRead read(qint64 readAtMost = -1);
    // As makeOwnerOnly does for a path, for the file this one opened: no look at its name again.
    void makeOwnerOnly();

private:
    FileRead checked_;
    int fd_ = -1;
    qint64 size_ = 0;
    unsigned mode_ = 0;  // as the open file's own look found it
};

// Whether files can be written into a folder; if not, why (a read-only file system, no
// permission, no space left).
Result<void> checkFolderWritable(const QString& folder);

}  // namespace velmora
