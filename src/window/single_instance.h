#pragma once

#include <QString>

namespace velmora {

// Keeps a second copy of the program off the same diary: two windows saving the same days would
// overwrite each other's entries. The lock is the kernel's own lock (flock) on the data folder
// itself, held for the whole run: two working directories that reach one data folder through a
// link are one diary, nothing is written to take it (so a read-only diary can be locked too), and
// the kernel lets go of it when the process ends, however it ends, so nothing is ever left
// behind to be taken for a running copy.
class SingleInstanceLock final {
public:
    enum class Outcome {
        Acquired,       // this copy runs the diary
        HeldByAnother,  // another running copy holds the lock
        CannotLock,     // the folder cannot be opened or locked; reason() tells why
    };

    explicit SingleInstanceLock(QString dataFolder);
    ~SingleInstanceLock();
    Q_DISABLE_COPY_MOVE(SingleInstanceLock)

    Outcome acquire();
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
    int fd_ = -1;
};

}  // namespace velmora
