// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velmora {

enum class DataFolderState {
    Present,     // a folder, or a link to one
    Missing,     // nothing by that name
    NotAFolder,  // a plain file or something else that no entry can be written into
};

DataFolderState dataFolderState(const QString& path);

}  // namespace velmora
