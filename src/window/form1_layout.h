// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>

#include "common/window_minimum.h"

// Where the window's controls stand and which fonts they use, in twips as the window was drawn:
// 1/1440 inch, 15 twips to a device-independent pixel.
namespace velmora::layout {

inline constexpr int kTwipsPerPixel = 15;

struct TwipRect {
    int left = 0, top = 0, width = 0, height = 0;
};

// Relative to the window's inner area.
inline constexpr TwipRect kLabel6{240, 120, 2055, 375};
inline constexpr TwipRect kMonthView1{120, 720, 2070, 2220};
inline constexpr TwipRect kLabel1{360, 3240, 855, 255};
inline constexpr TwipRect kText2{1200, 3240, 975, 270};
inline constexpr TwipRect kLabel2{240, 3600, 975, 255};
inline constexpr TwipRect kText3{1200, 3600, 615, 270};
inline constexpr TwipRect kLabel3{0, 3960, 1215, 255};
inline constexpr TwipRect kLabel4{1200, 3960, 615, 255};
inline constexpr TwipRect kLabel5{240, 5520, 1935, 375};
inline constexpr TwipRect kText1{2280, 120, 6495, 5895};

inline constexpr int kInnerWidth = 8880;
inline constexpr int kInnerHeight = 6090;

// Text1 follows the window: its size is the outer size less these.
inline constexpr int kText1WidthAllowance = 2500;
inline constexpr int kText1HeightAllowance = 600;
// Text1's distance from the inner area's right and bottom edges as drawn. A thicker frame than
// the one the window was drawn with would push Text1 past the edge; it stops here instead.
inline constexpr int kText1RightMargin = kInnerWidth - (kText1.left + kText1.width);
inline constexpr int kText1BottomMargin = kInnerHeight - (kText1.top + kText1.height);

int toPixels(double twips);
QRect toPixels(const TwipRect& rect);

// "ＭＳ Ｐゴシック" where it is installed; otherwise proportional Japanese gothic faces that
// draw the same characters at a similar width.
QFont windowFont();      // 9 pt regular
QFont dateLabelFont();   // Label6: 18 pt bold
QFont statusLineFont();  // Label5: 15.75 pt bold italic

}  // namespace velmora::layout
