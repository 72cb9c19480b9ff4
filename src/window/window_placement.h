// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <memory>
#include <optional>

class QWidget;

namespace velmora {

// What the placement sees of the platform window and its frame. X window managers frame a
// window some time after it is shown and place it as they see fit; tests put a fake window
// manager in its place.
class PlatformFrame {
public:
    PlatformFrame() = default;
    virtual ~PlatformFrame() = default;
    Q_DISABLE_COPY_MOVE(PlatformFrame)

    // The window is mapped and can be drawn; before that its frame is not laid out.
    virtual bool isExposed() const = 0;
    virtual QMargins margins() const = 0;
    virtual QPoint framePosition() const = 0;
    virtual void setFramePosition(QPoint frameTopLeft) = 0;
    virtual void setInnerPosition(QPoint innerTopLeft) = 0;
};

// The frame of a top-level widget's own platform window.
std::unique_ptr<PlatformFrame> platformFrameOf(QWidget& window);

// Learns a top-level window's frame once the window manager has framed it, and centres the
// window on its screen by its frame, keeping it there for a moment after it was first shown.
class WindowPlacement final : public QObject {
    Q_OBJECT
public:
    // How often, for how long and how many times at most a frame sent to the centre is checked
    // and sent back. A window manager still framing the window can misplace it more than once.
    static constexpr int kCheckIntervalMs = 250;
    static constexpr int kCentringWatchMs = 1500;
    static constexpr int kMaxCentringRetries = 5;
    // Window managers round a frame position by a pixel or two.
    static constexpr int kPositionTolerance = 2;

    explicit WindowPlacement(QWidget& window, std::unique_ptr<PlatformFrame> frame = {});
    ~WindowPlacement() override;
    Q_DISABLE_COPY_MOVE(WindowPlacement)

    // The frame's width and height, both margins together; nothing until the window manager
    // has framed the window (before it is first shown, or on a platform without frames).
    QSize frameExtent() const;
    bool frameAdopted() const { return frameAdopted_; }

    // Puts the frame at the centre of the screen's available area, or at its top or left edge
    // where the frame is larger than the area.
    void centreOnScreen();

signals:
    // The frame has become known, once in the window's life. The window's size was set as if
    // the frame were nothing; the receiver takes the frame out of it.
    void frameKnown(QSize frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void adoptFrame();
    void placeFrameAt(QPoint frameTopLeft);
    void checkCentred();

    QWidget& window_;
    std::unique_ptr<PlatformFrame> frame_;
    bool shownOnce_ = false;
    bool frameAdopted_ = false;
    // Where the frame was last sent to be centred, until it is seen there; the window manager
    // may place the first move by the window's inner corner while it is still framing it.
    std::optional<QPoint> centredFrameAt_;
    int centringRetries_ = 0;
    QElapsedTimer centringClock_;
};

}  // namespace velmora
