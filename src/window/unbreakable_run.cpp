// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/unbreakable_run.h"

#include <QTextBoundaryFinder>

namespace velmora {

bool hasUnbreakableRun(QStringView text, qsizetype length) {
    if (text.size() < length) return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text.data(), text.size());
    qsizetype last = 0;
    // The end of the text counts as a boundary.
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at - last >= length) return true;
        last = at;
    }
    return false;
}

}  // namespace velmora
