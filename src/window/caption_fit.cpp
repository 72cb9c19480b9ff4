// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/caption_fit.h"

#include <QFontMetrics>
#include <algorithm>

namespace velmora {

namespace {

// Takes the widest of all the captions, so one geometry and one font serve whichever of them is
// shown. An empty list needs only the chrome.
int widthNeeded(const QFont& font, const QStringList& captions, int chrome) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& caption : captions) {
        // The advance is where the next character would start; an italic or bold glyph can
        // reach past it, and the bounding box covers that.
        widest = std::max(
            {widest, metrics.horizontalAdvance(caption), metrics.boundingRect(caption).width()});
    }
    return widest + chrome;
}

}  // namespace

CaptionFit fitCaption(const QFont& font, const QRect& design, const QStringList& captions,
                      int chrome, GrowSide side, int limit) {
    CaptionFit fit{design, font};
    const int needed = widthNeeded(font, captions, chrome);
    if (needed > design.width()) {
        // QRect::right() is left + width - 1, hence the ones. With left 100, width 50 and 60
        // needed, growing left gives 149 + 1 - 60 = 90, and the right edge stays at 149.
        if (side == GrowSide::Left)
            fit.geometry.setLeft(std::max(limit, design.right() + 1 - needed));
        else
            fit.geometry.setRight(std::min(limit, design.left() + needed - 1));
    }
    constexpr qreal kSmallestPoints = 5.0;
    // The size is tested before each step, so the font never shrinks below 5 points; a caption
    // still too wide then stays too wide. A font sized in pixels reports -1 points and is left
    // alone.
    while (widthNeeded(fit.font, captions, chrome) > fit.geometry.width() &&
           fit.font.pointSizeF() - 0.25 >= kSmallestPoints) {
        fit.font.setPointSizeF(fit.font.pointSizeF() - 0.25);
    }
    // Measured after the shrinking, so a smaller font asks for less height.
    const int lineHeight = QFontMetrics(fit.font).height() + chrome / 2;
    if (fit.geometry.height() < lineHeight) fit.geometry.setHeight(lineHeight);
    return fit;
}

QString widestDigits(const QFont& font, QString form) {
    const QFontMetrics metrics(font);
    QChar widest = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widest)) widest = d;
    }
    form.replace(u'#', widest);
    return form;
}

}  // namespace velmora
