// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/outer_size.h"

#include <algorithm>
#include <cmath>

#include "common/window_minimum.h"
#include "window/form1_layout.h"

namespace velmora {

namespace {

int along(QSize size, Qt::Orientation side) {
    return side == Qt::Horizontal ? size.width() : size.height();
}

int minimumTwipsOf(Qt::Orientation side) {
    return side == Qt::Horizontal ? layout::kMinOuterWidth : layout::kMinOuterHeight;
}

}  // namespace

OuterSize::OuterSize(const WindowMetrics& metrics) : metrics_(metrics) {
    if (!metrics.frame.isNull() && !qFuzzyCompare(metrics.scale, 1.0) && metrics.screenFrame) {
        const qreal scale = metrics.scale;
        QSize inner(toScreenPixels(metrics.inner.width(), scale),
                    toScreenPixels(metrics.inner.height(), scale));
        // The X server's own size is taken where it is the one the widget was rounded from;
        // right after a resize the server may still hold the size before it.
        if (const std::optional<QSize> client = metrics.screenInner) {
            if (qRound(client->width() / scale) == metrics.inner.width())
                inner.setWidth(client->width());
            if (qRound(client->height() / scale) == metrics.inner.height())
                inner.setHeight(client->height());
        }
        const QMargins& edges = *metrics.screenFrame;
        frame_ = QSize(edges.left() + edges.right(), edges.top() + edges.bottom());
        outer_ = inner + frame_;
        scale_ = scale;
        inScreenPixels_ = true;
        return;
    }
    frame_ = metrics.frame.isNull() ? metrics.assumedFrame : metrics.frame;
    outer_ = metrics.inner + frame_;
}

double OuterSize::outerTwips(Qt::Orientation side) const {
    return static_cast<double>(along(outer_, side)) * layout::kTwipsPerPixel / scale_;
}

int OuterSize::outerPixels(double twips, int minimumTwips, int availablePixels, qreal scale) {
    const double minimum =
        std::ceil(static_cast<double>(minimumTwips) * scale / layout::kTwipsPerPixel);
    const double maximum = std::max(minimum, static_cast<double>(availablePixels));
    return static_cast<int>(
        std::clamp(std::ceil(twips * scale / layout::kTwipsPerPixel), minimum, maximum));
}

int OuterSize::innerLengthFor(double twips, Qt::Orientation side) const {
    const int available = toScreenPixels(along(metrics_.available, side), scale_);
    const int outer = outerPixels(twips, minimumTwipsOf(side), available, scale_);
    const int inner = outer - along(frame_, side);
    return inScreenPixels_ ? coveringLength(inner, scale_) : inner;
}

bool OuterSize::belowMinimum(Qt::Orientation side) const {
    return along(outer_, side) < outerPixels(0, minimumTwipsOf(side), 0, scale_);
}

OuterSize::Minimum OuterSize::minimum() const {
    const int width = outerPixels(0, layout::kMinOuterWidth, 0, scale_) - frame_.width();
    const int height = outerPixels(0, layout::kMinOuterHeight, 0, scale_) - frame_.height();
    if (!inScreenPixels_) return {{width, 0}, {height, 0}, false};
    // The window manager sizes the window in whole increments from its base size: the base is
    // chosen so that they end exactly on the minimum, which Qt can only round.
    return {minimumSizeHintsFor(width, scale_), minimumSizeHintsFor(height, scale_), true};
}

QSize OuterSize::innerOnceFramed(std::optional<double> askedWidth,
                                 std::optional<double> askedHeight) const {
    if (!inScreenPixels_) return metrics_.inner + metrics_.assumedFrame - frame_;
    const double width = askedWidth.value_or(metrics_.inner.width() * layout::kTwipsPerPixel);
    const double height = askedHeight.value_or(metrics_.inner.height() * layout::kTwipsPerPixel);
    return {innerLengthFor(width, Qt::Horizontal), innerLengthFor(height, Qt::Vertical)};
}

int OuterSize::onWholeDevicePixel(int start, int length, qreal scale) {
    constexpr int kMostGivenUp = 3;
    for (int shorter = 0; shorter <= kMostGivenUp && shorter < length; ++shorter) {
        const qreal end = (start + length - shorter) * scale;
        if (std::abs(end - std::round(end)) < 1e-6) return length - shorter;
    }
    return length;
}

QSize OuterSize::text1Size(double outerWidthTwips, double outerHeightTwips, QSize inner,
                           int frameWidth, qreal scale) {
    const QRect designed = layout::toPixels(layout::kText1);
    int w = layout::toPixels(outerWidthTwips - layout::kText1WidthAllowance);
    int h = layout::toPixels(outerHeightTwips - layout::kText1HeightAllowance);
    // A frame thicker than the one the window was drawn with would push Text1 past the inner
    // area's edge; it keeps the distance it was drawn with instead.
    w = std::min(w, inner.width() - layout::toPixels(layout::kText1RightMargin) - designed.left());
    h = std::min(h, inner.height() - layout::toPixels(layout::kText1BottomMargin) - designed.top());
    // At a fractional scale factor a frame edge between two device pixels is painted over by
    // the box's inside; the box gives up a pixel or so so that its inner edges meet whole ones.
    w = onWholeDevicePixel(designed.left() + frameWidth, w - 2 * frameWidth, scale) +
        2 * frameWidth;
    h = onWholeDevicePixel(designed.top() + frameWidth, h - 2 * frameWidth, scale) + 2 * frameWidth;
    return {std::max(w, 1), std::max(h, 1)};
}

}  // namespace velmora
