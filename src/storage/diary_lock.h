#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace velmora {

// The lock that keeps two programs from changing one diary at once: "velmora.lock" in the diary
// folder. The window holds it for its whole run; the command-line tool holds it while it writes,
// so neither starts on a diary the other is half-way through changing.
class DiaryLock final {
public:
    enum class Outcome {
        Acquired,       // this program may change the diary
        HeldByAnother,  // another running program holds the lock
        CannotCreate,   // the lock file cannot be made (the folder cannot be written)
    };

    explicit DiaryLock(const QString& diaryFolder);
    Q_DISABLE_COPY_MOVE(DiaryLock)

    // A lock left behind by a program that no longer runs (a crash, a kill) is taken over.
    Outcome acquire();
    QString path() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace velmora
