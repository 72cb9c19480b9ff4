// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>

namespace velmora {

// Where a label has to stand, and in which font, so that its captions show whole.
struct CaptionFit {
    QRect geometry;
    QFont font;
};

enum class GrowSide { Left, Right };

// Fits captions into a label drawn at `design`: when the widest caption does not fit, the label
// first grows to the given side, up to the x-coordinate `limit` (free space that no control
// uses); only what is still missing then is taken from the font, a quarter point at a time. A
// label lower than its font's line height grows downwards. `chrome` is the label's own frame
// and indent, in pixels, around the text.
CaptionFit fitCaption(const QFont& font, const QRect& design, const QStringList& captions,
                      int chrome, GrowSide side, int limit);

// The widest text a caption of the given form can take: every "#" in the form stands for any
// digit and is replaced by the font's widest one.
QString widestDigits(const QFont& font, QString form);

}  // namespace velmora
