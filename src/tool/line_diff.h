// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::tool {

// One line of a comparison of two texts: in both, only in the first, or only in the second.
struct DiffLine {
    enum class Side { Both, First, Second };
    Side side;
    QString text;
};

// The lines of two texts lined up along their longest common run of lines, in order. Texts too
// long to line up cheaply give the first text whole, then the second.
QList<DiffLine> diffLines(const QStringList& first, const QStringList& second);

}  // namespace velmora::tool
