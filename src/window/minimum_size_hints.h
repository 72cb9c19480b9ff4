// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace velmora {

// A window's minimum size and base size along one side, in device-independent pixels, as the
// window sets them. Qt passes them on to the window manager rounded to screen pixels, with a
// resize increment of one device-independent pixel (two screen pixels at a scale of 1.5);
// a window manager that keeps a window to its increments then sizes it to base + n * increment,
// rounding down below the minimum it was given.
struct MinimumSizeHints {
    int minimum = 0;
    int base = 0;
};

// The hints with which such a window manager stops a shrinking window at exactly `screenPixels`
// (the window's own area, frame excluded) where any can, and otherwise at the least size above.
// At a scale of 1 no increment is passed on, and the minimum alone is exact.
MinimumSizeHints minimumSizeHintsFor(int screenPixels, qreal scale);

// The least length in device-independent pixels that Qt turns into at least `screenPixels`.
int coveringLength(int screenPixels, qreal scale);

// The screen pixels Qt turns a length in device-independent pixels into.
int toScreenPixels(int length, qreal scale);

}  // namespace velmora
