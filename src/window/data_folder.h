// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

#include "common/diary_platform.h"
#include "common/result.h"
#include "window/single_instance.h"

namespace velmora {

enum class DataFolderState {
    Present,     // a folder, or a link to one
    Missing,     // nothing by that name
    NotAFolder,  // a plain file or something else that no entry can be written into
};

DataFolderState dataFolderState(const QString& path);

// Makes the data folder at `path` when nothing by that name exists, after telling the user. False,
// after telling why, when there is no folder that entries could be written into.
bool prepareDataFolder(DiaryPlatform& platform, const QString& path);

// Takes the diary's lock on the data folder for the whole run. Without it, the user is told why
// and the failure is the exit code: another copy holds it, or it cannot be taken at all.
Result<std::unique_ptr<SingleInstanceLock>, int> lockDiary(DiaryPlatform& platform,
                                                           const QString& path);

// One word at startup when changes to the diary cannot be saved, and why.
void tellIfReadOnly(DiaryPlatform& platform, const QString& path);

}  // namespace velmora
