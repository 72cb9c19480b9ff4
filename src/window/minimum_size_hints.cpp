// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/minimum_size_hints.h"

#include <algorithm>
#include <cmath>

namespace velmora {

int toScreenPixels(int length, qreal scale) { return qRound(length * scale); }

int coveringLength(int screenPixels, qreal scale) {
    if (screenPixels <= 0 || scale <= 0) return std::max(screenPixels, 0);
    int length = std::max(0, static_cast<int>(std::floor(screenPixels / scale)) - 1);
    while (toScreenPixels(length, scale) < screenPixels) ++length;
    return length;
}

MinimumSizeHints minimumSizeHintsFor(int screenPixels, qreal scale) {
    MinimumSizeHints hints;
    hints.minimum = coveringLength(screenPixels, scale);
    const int increment = toScreenPixels(1, scale);
    if (qFuzzyCompare(scale, 1.0) || increment <= 1) return hints;
    // Rounded down from the minimum, a size lands on the wanted one where the minimum is less
    // than an increment above it and the base is a whole number of increments below it. The
    // base is never 0 by 0, which Qt would not pass on, and the window manager would then
    // count from the minimum.
    const int minimum = toScreenPixels(hints.minimum, scale);
    if (minimum - screenPixels >= increment) return hints;
    for (int base = 1; toScreenPixels(base, scale) <= screenPixels; ++base) {
        if ((screenPixels - toScreenPixels(base, scale)) % increment == 0) {
            hints.base = base;
            return hints;
        }
    }
    return hints;
}

}  // namespace velmora
