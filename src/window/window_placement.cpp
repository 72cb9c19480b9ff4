// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/window_placement.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace velmora {

namespace {

class QtPlatformFrame final : public PlatformFrame {
public:
    explicit QtPlatformFrame(QWidget& window) : window_(window) {}

    bool isExposed() const override {
        const QWindow* handle = window_.windowHandle();
        return handle && handle->isExposed();
    }
    QMargins margins() const override {
        const QWindow* handle = window_.windowHandle();
        return handle ? handle->frameMargins() : QMargins();
    }
    QPoint framePosition() const override {
        const QWindow* handle = window_.windowHandle();
        return handle ? handle->framePosition() : QPoint();
    }
    void setFramePosition(QPoint frameTopLeft) override {
        if (QWindow* handle = window_.windowHandle()) handle->setFramePosition(frameTopLeft);
    }
    void setInnerPosition(QPoint innerTopLeft) override {
        if (QWindow* handle = window_.windowHandle()) handle->setPosition(innerTopLeft);
    }

private:
    QWidget& window_;
};

}  // namespace

std::unique_ptr<PlatformFrame> platformFrameOf(QWidget& window) {
    return std::make_unique<QtPlatformFrame>(window);
}

WindowPlacement::WindowPlacement(QWidget& window, std::unique_ptr<PlatformFrame> frame)
    : window_(window), frame_(frame ? std::move(frame) : platformFrameOf(window)) {
    window_.installEventFilter(this);
}

WindowPlacement::~WindowPlacement() = default;

QSize WindowPlacement::frameExtent() const {
    // QWidget::frameGeometry() can keep the frame it saw before the window was framed; the
    // platform window asks anew.
    if (!window_.windowHandle() || !window_.isVisible()) return {0, 0};
    const QMargins frame = frame_->margins();
    // While the window manager is still framing the window, the platform can measure the
    // margins against a frame that is not laid out yet, and they come out negative.
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return {0, 0};
    return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::Show:
                if (!shownOnce_) {
                    shownOnce_ = true;
                    // The frame becomes known while the platform window is mapped and exposed;
                    // those events go to the platform window, not to the widget.
                    if (QWindow* handle = window_.windowHandle()) handle->installEventFilter(this);
                    centreOnScreen();
                }
                [[fallthrough]];
            case QEvent::Move:
            case QEvent::WindowActivate:
            case QEvent::UpdateRequest:
                adoptFrame();
                if (frameAdopted_) checkCentred();
                break;
            case QEvent::Resize:
                adoptFrame();
                break;
            default:
                break;
        }
    } else if (watched == window_.windowHandle() && !frameAdopted_) {
        switch (event->type()) {
            case QEvent::Expose:
            case QEvent::Move:
            case QEvent::Resize:
                adoptFrame();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::adoptFrame() {
    if (frameAdopted_ || !window_.isVisible() || !window_.windowHandle() || !frame_->isExposed())
        return;
    const QSize frame = frameExtent();
    if (frame.isNull() || frame.width() >= window_.width() || frame.height() >= window_.height())
        return;
    frameAdopted_ = true;
    emit frameKnown(frame);
}

void WindowPlacement::centreOnScreen() {
    const QScreen* screen = window_.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize outer = window_.size() + frameExtent();
    // A window larger than the screen (a small screen, or a large scale factor) keeps its
    // top-left corner on it: a title bar above the screen could no longer be taken and moved.
    const QPoint frameTopLeft(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                              area.y() + std::max(0, (area.height() - outer.height()) / 2));
    // QWidget::move() places the frame by the frame it saw last, which may be from before the
    // window was framed; the platform window is placed by the frame it has now.
    if (window_.windowHandle() && window_.isVisible()) {
        placeFrameAt(frameTopLeft);
        centredFrameAt_ = frameTopLeft;
        centringClock_.start();
        // Checked again when the window manager reports the move, and in any case a moment later.
        QTimer::singleShot(kCheckIntervalMs, this, &WindowPlacement::checkCentred);
    } else {
        window_.move(frameTopLeft);
    }
}

void WindowPlacement::placeFrameAt(QPoint frameTopLeft) {
    // Once the frame is known, the inner corner is placed, by the frame's own margins: a frame
    // position is passed on to the window manager as it stands while the platform still counts
    // the frame as unknown, and the window manager may then take it for the inner corner's and
    // keep the window there however often it is asked again.
    if (frameExtent().isNull()) {
        frame_->setFramePosition(frameTopLeft);
    } else {
        const QMargins margins = frame_->margins();
        frame_->setInnerPosition(frameTopLeft + QPoint(margins.left(), margins.top()));
    }
}

void WindowPlacement::checkCentred() {
    // A window manager still busy framing the window can take the frame position as the inner
    // corner's, leaving the frame a title bar too high, and it may do so after a first report
    // that looked right. For a short while after centring, the frame is sent back to the centre
    // whenever it is seen elsewhere, a few times at most.
    if (!centredFrameAt_ || !window_.windowHandle()) return;
    if (centringClock_.elapsed() > kCentringWatchMs || centringRetries_ >= kMaxCentringRetries) {
        centredFrameAt_.reset();
        return;
    }
    if (!frameExtent().isNull() &&
        (frame_->framePosition() - *centredFrameAt_).manhattanLength() > kPositionTolerance) {
        ++centringRetries_;
        placeFrameAt(*centredFrameAt_);
    }
    QTimer::singleShot(kCheckIntervalMs, this, &WindowPlacement::checkCentred);
}

}  // namespace velmora
