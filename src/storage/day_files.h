// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>

#include "common/atomic_file.h"
#include "common/file_system.h"
#include "common/result.h"

namespace velmora {

// The day entry files on the real file system. Entry paths arrive in the diary's own form,
// "DATA\yymmdd.dia": "\" separates, and each name is matched without regard to case, so a folder
// "data", "Data" or "DATA" and a file "000513.DIA" copied from another system are found. A name
// that matches nothing is created in lower case ("data", "000513.dia").
//
// Paths are made from the working directory as given and are never made absolute: "." keeps
// every path relative to the current directory, whose name is then never decoded.
class DayFiles final {
public:
    explicit DayFiles(QString workingDirectory);

    using ReadStatus = velmora::ReadStatus;
    using ReadResult = FileRead;

    // The real path that an entry path names, existing or to be created.
    QString resolve(const QString& entryPath) const;
    // The same path in full and in the platform's native form, for messages only.
    QString displayPath(const QString& entryPath) const;

    // Whether anything is there, following links: a link that leads nowhere is no file.
    bool exists(const QString& entryPath) const;
    // The whole file, when it is a regular file of a size this program could have written; it is
    // never waited for (see readRegularFile). A file read is made readable by its owner only.
    ReadResult read(const QString& entryPath) const;
    // The file opened and checked as read() does, to be read later from the same descriptor; a
    // file that can be read is made readable by its owner only.
    std::unique_ptr<OpenedRegularFile> open(const QString& entryPath) const;

    // Replaces the file's content atomically (see writeFileAtomically): a crash, a kill or a
    // full disk leaves either the old content or the new one, whole. Entry files, new or
    // replaced, are readable by their owner only; a link stays a link. A regular file that
    // already holds exactly this content is left as it is, but for its mode, made the owner's
    // only.
    Result<void> write(const QString& entryPath, QByteArrayView content);
    // Whether the regular file at a resolved path already holds exactly this content, which a
    // write then leaves as it is; such a file is made readable by its owner only, as a write
    // would leave it.
    static bool keepsAsItIs(const QString& path, QByteArrayView content);

    // What stands under a name, following links, as far as telling a change goes: nothing, or a
    // file of this device, inode, size and modification time. A synchroniser that brings in
    // another computer's version renames a new file over the old one, which changes the inode.
    struct Stamp {
        bool present = false;
        quint64 device = 0, inode = 0;
        qint64 size = 0, modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp(const QString& entryPath) const;
    static Stamp stampOfPath(const QByteArray& path);

    // write(), asking `mayReplace` just before the new content is renamed into place (see
    // writeFileAtomically): refused when it answered false, and nothing was written.
    Result<void, WriteFailure> writeIf(const QString& entryPath, QByteArrayView content,
                                       const MayReplace& mayReplace);

    // Deletes the file; a file that is already gone counts as deleted.
    Result<void> remove(const QString& entryPath);

    // Removes what an interrupted save left in the data folder: the hidden temporary files that
    // the atomic write names after a day file or a second version of one. Nothing else there is
    // touched.
    void removeInterruptedSaves() const;

private:
    QString matchName(const QString& directory, const QString& name) const;

    QString workingDirectory_;
};

}  // namespace velmora
