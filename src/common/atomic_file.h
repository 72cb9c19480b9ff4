// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

#include "common/result.h"

namespace velmora {

// Replaces a file's content atomically: the content goes to a temporary file in the same folder,
// every write is checked, the data is flushed to disk, and only then is the temporary renamed
// over the old file and the folder flushed. A crash, a kill or a full disk at any point leaves
// either the old content or the new one, whole.
//
// Written with POSIX calls on purpose: QSaveFile (Qt 6.4) commits a short write as success when
// the disk fills up in the middle, leaving a truncated file in place of a whole one.
//
// The file gets `mode` whatever the file it replaces had, so a mode that locked its owner out is
// never carried on. A symbolic link stays a link: the file it points to is replaced, beside
// itself. A link that leads nowhere, or a name that holds anything but a regular file, is not
// written. On failure the old file is untouched, no temporary is left behind, and the result
// holds the reason; should only the last flush of the folder fail, the new content is in place
// but the write still reports the failure, since it may not survive a power cut.
Result<void> writeFileAtomically(const QString& path, QByteArrayView content, unsigned mode);

// Why a write that asks before replacing did not replace the file: it was refused, and nothing
// went wrong, or it failed for `reason`.
struct WriteFailure {
    bool refused = false;
    QString reason;  // when not refused
};

// The same write, asking `mayReplace` at the last moment, once the temporary file (named by its
// argument) is written, flushed and closed, and just before it is renamed into place: when it
// answers false nothing is replaced, the temporary is removed, and the write fails as refused,
// with no reason. So the only time in which another program's change to the file can go
// unnoticed is between that answer and the rename.
using MayReplace = std::function<bool(const QByteArray& temporary)>;
Result<void, WriteFailure> writeFileAtomically(const QString& path, QByteArrayView content,
                                               unsigned mode, const MayReplace& mayReplace);

// The same write with the content given piece by piece, for content too large to hold at once:
// the pieces go to the temporary file as they come, and commit() does the rest. Until it has
// succeeded the old file is untouched; a writer that is not committed removes its temporary.
class AtomicFileWriter final {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Makes the temporary file for `path`; fails when nothing may be written there.
    Result<void> open(const QString& path, unsigned mode);
    // Writes a piece; fails once a write has failed.
    Result<void> append(QByteArrayView piece);
    // Flushes, closes and renames the temporary into place, then flushes the folder; with
    // `mayReplace`, asked as writeFileAtomically() asks it, and only then can it be refused.
    Result<void, WriteFailure> commit(const MayReplace& mayReplace = {});

    // For many files replaced in a row, whose flushes to disk can then share the disk's time:
    // startWriting() after the last append has the disk begin writing the content, flush()
    // waits until it is on disk and closes the temporary, and replace() renames it into place
    // but leaves the folder to be flushed by the caller (syncFolder(folder())): until then the
    // rename may not survive a power cut. A failure leaves the old file and no temporary.
    void startWriting();
    Result<void> flush();
    Result<void> replace();
    // The folder the file is in, once opened.
    const QByteArray& folder() const { return directory_; }

private:
    void discard();

    QByteArray finalName_, directory_, tempName_;
    int fd_ = -1;
    int error_ = 0;         // the errno of the first failed step
    bool flushed_ = false;  // flushed and closed, the temporary still to be renamed
};

// Removes from `directory` the temporary files that writeFileAtomically() leaves behind when the
// program is killed in the middle of a write (a crash, SIGKILL, a power cut), for the files whose
// names `isOwnFile` accepts. Only regular files named exactly as the write names its temporaries
// are touched. Call it only while no other copy of the program can be writing there.
void removeInterruptedWrites(const QString& directory,
                             const std::function<bool(const QString& fileName)>& isOwnFile);

}  // namespace velmora
