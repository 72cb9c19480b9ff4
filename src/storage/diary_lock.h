// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velmora {

// Keeps two programs from changing one diary at once: two windows, or a window and the
// command-line tool, saving the same days would overwrite each other's entries. The lock is the
// kernel's own lock (flock) on the data folder itself, held for as long as this object lives: two
// working directories that reach one data folder through a link are one diary, nothing is
// written to take it (so a read-only diary can be locked too), and the kernel lets go of it when
// the process ends, however it ends, so nothing is ever left behind to be taken for a running
// program.
class DiaryLock final {
public:
    enum class Outcome {
        Acquired,       // this program may change the diary
        HeldByAnother,  // another running program holds the lock
        CannotLock,     // the folder cannot be opened or locked; reason() tells why
    };

    explicit DiaryLock(QString dataFolder);
    ~DiaryLock();
    Q_DISABLE_COPY_MOVE(DiaryLock)

    Outcome acquire();
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
    int fd_ = -1;
};

}  // namespace velmora
