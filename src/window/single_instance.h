#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace velmora {

// Keeps a second copy of the program from running on the same diary: two windows saving the
// same days would overwrite each other's entries. The lock is "velmora.lock" in the working
// directory and is held for the whole run.
class SingleInstanceLock final {
public:
    enum class Outcome {
        Acquired,       // this copy runs the diary
        HeldByAnother,  // another running copy holds the lock
        CannotCreate,   // the lock file cannot be made (the folder cannot be written)
    };

    explicit SingleInstanceLock(const QString& workingDirectory);
    Q_DISABLE_COPY_MOVE(SingleInstanceLock)

    // A lock left behind by a copy that no longer runs (a crash, a kill) is taken over.
    Outcome acquire();
    QString path() const { return path_; }
    // Gives the lock up before the program ends without unwinding (see main).
    void release() { lock_->unlock(); }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace velmora
