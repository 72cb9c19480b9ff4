#pragma once

#include <QString>

namespace velmora {

enum class DataFolderState {
    Present,     // a folder, or a link to one
    Missing,     // nothing by that name
    NotAFolder,  // a plain file or something else that no entry can be written into
};

DataFolderState dataFolderState(const QString& path);

// Creates the folder readable and writable by its owner only: it holds a diary. On failure,
// *reason is the system's reason.
bool createDataFolder(const QString& path, QString* reason);

}  // namespace velmora
