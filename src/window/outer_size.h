// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QSize>
#include <optional>

#include "window/minimum_size_hints.h"

namespace velmora {

// What the window knows of itself and of its frame at one moment, read off the widget and the
// platform by the window and handed over whole, so that the arithmetic below needs no window.
struct WindowMetrics {
    // The widget's own size, in device-independent pixels.
    QSize inner;
    // The frame's width and height, both margins together, in device-independent pixels, once
    // the window manager has framed the window; nothing before.
    QSize frame;
    // The frame counted while the platform tells none. Under X the frame becomes known once
    // the window manager has framed the window, and until then the outer size is taken to be
    // the inner size. A Wayland compositor draws the frame without ever telling its size: there
    // the frame the window was drawn with stands for it, so that the outer size stored in the
    // settings file means the same as under X and the window opens at the same inner size.
    QSize assumedFrame{0, 0};
    // Screen pixels per device-independent pixel.
    qreal scale = 1;
    // The frame's edges and the widget's size in screen pixels, where the platform tells them.
    std::optional<QMargins> screenFrame;
    std::optional<QSize> screenInner;
    // The screen's available area, in device-independent pixels.
    QSize available{1 << 16, 1 << 16};
};

// The window's outer size, frame and title bar included, in twips, and the widget sizes that
// give an outer size asked for, kept between the minimum and the screen.
//
// The outer size is counted in the pixels it is best known in. Once the window manager has
// framed the window, at a scale factor other than 1, and where the platform tells the frame in
// screen pixels, it is counted in those: device-independent pixels are rounded, and at such a
// scale leave the outer size a pixel or two off its minimum. Elsewhere (at a scale of 1,
// offscreen, before the frame is known) it is counted in device-independent pixels, which are
// then exact.
class OuterSize {
public:
    // The frame of the desktop the window was drawn for, in device-independent pixels: 4 on
    // either side and a title bar of 23 (9000 x 6500 twips outer around 8880 x 6090 inner).
    static constexpr QSize kDrawnFrame{8, 27};

    explicit OuterSize(const WindowMetrics& metrics);

    // The outer width or height in twips.
    double outerTwips(Qt::Orientation side) const;
    // The widget's own length that gives an outer length of `twips`, kept between the minimum
    // and the screen, in device-independent pixels.
    int innerLengthFor(double twips, Qt::Orientation side) const;
    // The outer length is below the least one kept, compared in whole pixels of the measure.
    bool belowMinimum(Qt::Orientation side) const;
    // The minimum (and base) size the window gives the window manager, frame excluded, so that
    // a drag stops at the minimum outer size. Where the outer size is counted in screen pixels,
    // the base is chosen so that the window manager's resize increments end on the minimum.
    struct Minimum {
        MinimumSizeHints across;
        MinimumSizeHints down;
        bool withBase = false;
    };
    Minimum minimum() const;
    // The widget's size once the frame has become known. The size was set with the frame
    // assumed until then (nothing, under X); the frame is put in its place, so that the outer size
    // is the one asked for
    // (`asked`, in twips, where it was asked before the frame was known) and does not grow by
    // a frame at every start.
    QSize innerOnceFramed(std::optional<double> askedWidth,
                          std::optional<double> askedHeight) const;

    bool inScreenPixels() const { return inScreenPixels_; }

    // A settings file may hold any number: the window stays between its minimum and the
    // screen. Pixels are rounded up, so that the minimum in twips is always reached. `scale` is
    // the number of the pixels counted per device-independent pixel.
    static int outerPixels(double twips, int minimumTwips, int availablePixels, qreal scale = 1);
    // The largest length of at most `length`, and a few pixels less, at which a span from
    // `start` ends on a whole device pixel; `length` itself where none does.
    static int onWholeDevicePixel(int start, int length, qreal scale);
    // Text1's size in a window of the given outer size (twips) and widget size: it follows the
    // outer size, keeps the distance to the inner edges it was drawn with where the frame is
    // thicker than the one drawn, and gives up a pixel or so at a fractional scale so that its
    // inner edges, `frameWidth` inside it, meet whole device pixels.
    static QSize text1Size(double outerWidthTwips, double outerHeightTwips, QSize inner,
                           int frameWidth, qreal scale);

private:
    WindowMetrics metrics_;
    QSize outer_;
    QSize frame_;
    qreal scale_ = 1;  // pixels of the measure per device-independent pixel
    bool inScreenPixels_ = false;
};

}  // namespace velmora
