// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora::layout {

// The smallest outer size, frame and title bar included, in twips, that the window keeps. The
// settings file stores it in place of a size that is no number.
inline constexpr int kMinOuterWidth = 9000;
inline constexpr int kMinOuterHeight = 6500;

}  // namespace velmora::layout
