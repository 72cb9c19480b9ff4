#include "window/data_folder.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace velmora {

DataFolderState dataFolderState(const QString& path) {
    struct stat st {};
    // A link that leads nowhere still takes the name: nothing can be created in its place.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return DataFolderState::Missing;
    return QFileInfo(path).isDir() ? DataFolderState::Present : DataFolderState::NotAFolder;
}

bool createDataFolder(const QString& path, QString* reason) {
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) == 0) return true;
    if (reason) *reason = qt_error_string(errno);
    return false;
}

}  // namespace velmora
