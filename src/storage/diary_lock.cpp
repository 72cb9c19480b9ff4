#include "storage/diary_lock.h"

#include <QDir>

namespace velmora {

DiaryLock::DiaryLock(const QString& diaryFolder)
    : path_(QDir(diaryFolder).absoluteFilePath(QStringLiteral("velmora.lock"))),
      lock_(std::make_unique<QLockFile>(path_)) {
    // A lock is stale only when the program that took it is gone, never because of its age: a
    // diary may stay open for days.
    lock_->setStaleLockTime(0);
}

DiaryLock::Outcome DiaryLock::acquire() {
    if (lock_->tryLock(0)) return Outcome::Acquired;
    return lock_->error() == QLockFile::LockFailedError ? Outcome::HeldByAnother
                                                        : Outcome::CannotCreate;
}

}  // namespace velmora
