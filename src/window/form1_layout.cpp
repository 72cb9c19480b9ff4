// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/form1_layout.h"

#include <QStringList>
#include <cmath>

namespace velmora::layout {

// Rounds to the nearest pixel, halves away from zero: 2500 twips / 15 = 166.67 gives 167.
int toPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

// Position and size are each rounded on their own; kText2 becomes 80, 216, 65, 18.
QRect toPixels(const TwipRect& rect) {
    return {toPixels(rect.left), toPixels(rect.top), toPixels(rect.width), toPixels(rect.height)};
}

QFont windowFont() {
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSize(9);
    return font;
}

QFont dateLabelFont() {
    QFont font = windowFont();
    font.setPointSize(18);
    font.setBold(true);
    return font;
}

QFont statusLineFont() {
    QFont font = windowFont();
    // The fraction needs setPointSizeF, as setPointSize takes whole points; it replaces the 9
    // points from windowFont().
    font.setPointSizeF(15.75);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

}  // namespace velmora::layout
