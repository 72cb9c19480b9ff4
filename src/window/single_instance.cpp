#include "window/single_instance.h"

#include <QDir>

namespace velmora {

SingleInstanceLock::SingleInstanceLock(const QString& workingDirectory)
    : path_(QDir(workingDirectory).absoluteFilePath(QStringLiteral("velmora.lock"))),
      lock_(std::make_unique<QLockFile>(path_)) {
    // A lock is stale only when the process that took it is gone, never because of its age: a
    // diary may stay open for days.
    lock_->setStaleLockTime(0);
}

SingleInstanceLock::Outcome SingleInstanceLock::acquire() {
    if (lock_->tryLock(0)) return Outcome::Acquired;
    switch (lock_->error()) {
        case QLockFile::LockFailedError:
            return Outcome::HeldByAnother;
        case QLockFile::NoError:
        case QLockFile::PermissionError:
        case QLockFile::UnknownError:
            break;
    }
    return Outcome::CannotCreate;
}

}  // namespace velmora
