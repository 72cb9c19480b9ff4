// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QSize>
#include <optional>

class QWidget;

namespace velmora {

// The window manager's frame around a top-level window, and the window's own size, in the
// screen's pixels. Qt gives both in device-independent pixels, rounded, which at a fractional
// scale factor leaves the outer size a pixel or two uncertain. Nothing where the window is no
// X window (offscreen, Wayland), has no native window yet, or the window manager has not told
// its frame.
std::optional<QMargins> nativeFrameExtents(const QWidget& window);
std::optional<QSize> nativeClientSize(const QWidget& window);

}  // namespace velmora
