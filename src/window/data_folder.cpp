// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/data_folder.h"

#include <sys/stat.h>

#include <QFile>

#include "common/file_system.h"
#include "window/exit_codes.h"
#include "window/window_texts.h"

namespace velmora {

// Two looks at the path: the first asks whether the name itself is taken, the second follows links
// to what lies behind it. A failing stat counts as NotAFolder, so a dangling link is never
// reported as Missing.
DataFolderState dataFolderState(const QString& path) {
    // A link that leads nowhere still takes the name: nothing can be created in its place.
    if (!existsNoFollow(path)) return DataFolderState::Missing;
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
               ? DataFolderState::Present
               : DataFolderState::NotAFolder;
}

// Only Missing leads on to creating the folder; the other two states return from the switch.
bool prepareDataFolder(DiaryPlatform& platform, const QString& path) {
    switch (dataFolderState(path)) {
        case DataFolderState::Present:
            return true;
        case DataFolderState::NotAFolder:
            platform.messageBox(texts::kDataFolderIsFile.arg(pathForDisplay(path)),
                                texts::kDataFolderUnusableTitle);
            return false;
        case DataFolderState::Missing:
            break;
    }
    // The user hears of the missing folder before it is made, so a failed creation shows a second
    // box with the reason.
    platform.messageBox(texts::kNoDataFolder, texts::kNoDataFolderTitle);
    const auto created = createPrivateFolder(path);
    if (created) return true;
    platform.messageBox(texts::kDataFolderNotCreated.arg(pathForDisplay(path), created.error()),
                        texts::kDataFolderUnusableTitle);
    return false;
}

// On success the caller receives the lock object and owns it from then on. On failure it gets only
// the exit code, which differs between a lock held elsewhere and one that could not be taken, and
// the user has already been told.
Result<std::unique_ptr<SingleInstanceLock>, int> lockDiary(DiaryPlatform& platform,
                                                           const QString& path) {
    auto lock = std::make_unique<SingleInstanceLock>(path);
    switch (lock->acquire()) {
        case SingleInstanceLock::Outcome::Acquired:
            return lock;
        case SingleInstanceLock::Outcome::HeldByAnother:
            platform.messageBox(texts::kAlreadyRunning.arg(pathForDisplay(lock->path())),
                                texts::kProgramName);
            return Failure{exit_codes::kAlreadyRunning};
        case SingleInstanceLock::Outcome::CannotLock:
            break;
    }
    // The path and reason are read from the lock object while it still exists; it is destroyed
    // when this function returns.
    platform.messageBox(texts::kLockFailed.arg(pathForDisplay(lock->path()), lock->reason()),
                        texts::kProgramName);
    return Failure{exit_codes::kLockUnavailable};
}

// Returns nothing, so a folder that cannot be written to does not stop the start by itself.
void tellIfReadOnly(DiaryPlatform& platform, const QString& path) {
    // Such a diary still opens for reading: an unchanged day is never rewritten, so moving
    // between days works, and a changed day reports its failed save.
    const auto writable = checkFolderWritable(path);
    if (writable) return;
    platform.messageBox(texts::kReadOnlyDiary.arg(pathForDisplay(path), writable.error()),
                        texts::kReadOnlyDiaryTitle);
}

}  // namespace velmora
