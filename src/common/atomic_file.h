// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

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
// written. On failure the old file is untouched, no temporary is left behind, and *error holds
// the reason; should only the last flush of the folder fail, the new content is in place but
// the write still reports the failure, since it may not survive a power cut.
bool writeFileAtomically(const QString& path, QByteArrayView content, QString* error,
                         unsigned mode);

// The same write, asking `mayReplace` at the last moment, once the temporary file (named by its
// argument) is written, flushed and closed, and just before it is renamed into place: when it
// answers false nothing is replaced, the temporary is removed, *refused is set and the write
// gives false with no error. So the only time in which another program's change to the file can
// go unnoticed is between that answer and the rename.
bool writeFileAtomically(const QString& path, QByteArrayView content, QString* error, unsigned mode,
                         const std::function<bool(const QByteArray& temporary)>& mayReplace,
                         bool* refused);

// Removes from `directory` the temporary files that writeFileAtomically() leaves behind when the
// program is killed in the middle of a write (a crash, SIGKILL, a power cut), for the files whose
// names `isOwnFile` accepts. Only regular files named exactly as the write names its temporaries
// are touched. Call it only while no other copy of the program can be writing there.
void removeInterruptedWrites(const QString& directory,
                             const std::function<bool(const QString& fileName)>& isOwnFile);

}  // namespace velmora
