// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace velmora::tool {

// What an export killed before its end (SIGKILL, a power cut, a second Ctrl+C) leaves behind,
// every day in plain text: the staging folder ".NAME.export-XXXXXX" beside or inside its target
// NAME, or the temporary ".NAME.XXXXXX" of a page or a JSON file beside it.

// The staging folder's name for a target named `targetName`, as mkdtemp() takes it.
QString exportStagingTemplate(const QString& targetName);

// Removes the leftovers of earlier exports to this target (the staging folders beside it and
// inside it; for a file target, the temporaries of its file beside it) and gives the paths
// removed. Only what this tool names so for this very target, the user's own and private to
// them, is touched, and never what a link points at.
QStringList removeExportLeftovers(const QString& target, bool targetIsFile);

// Every such leftover in a folder, of any target, for check to report: staging folders, and the
// temporaries of .html and .json files; the user's own and private to them, as the tool makes
// them.
QStringList exportLeftoversIn(const QString& folder);

}  // namespace velmora::tool
