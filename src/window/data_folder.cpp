// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/data_folder.h"

#include <sys/stat.h>

#include <QFile>

#include "common/file_system.h"

namespace velmora {

DataFolderState dataFolderState(const QString& path) {
    // A link that leads nowhere still takes the name: nothing can be created in its place.
    if (!existsNoFollow(path)) return DataFolderState::Missing;
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
               ? DataFolderState::Present
               : DataFolderState::NotAFolder;
}

}  // namespace velmora
