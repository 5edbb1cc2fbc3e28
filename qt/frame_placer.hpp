#pragma once
// Places a top-level window by its frame, once, when the frame is known.
//
// The window manager is asked for the frame it will draw before the window
// is first shown, so the first showing is already in place. A window
// manager may still apply an older request after a newer one, or place a
// new window by its own rule; the X server's reports of the window put that
// right, and only until the window has been seen where it belongs once:
// after that every move or resize is the user's, and stays. A frame the
// window manager changes later (as it gives a window back its normal state
// after a maximize or full screen, when it draws the frame anew) places the
// window again, around the same outer geometry.
//
// A window manager may hold the client larger than asked (KWin keeps it at
// least as high as its frame is thick): the window is placed by the size it
// really gets.
//
// Frames and client areas here are in device pixels, as the X server and
// the window manager have them: a window manager draws its frame unscaled
// whatever QT_SCALE_FACTOR says. Only what comes from Qt in logical pixels
// is converted, by the window's device pixel ratio.
#include <QMargins>
#include <QObject>
#include <QRect>
#include <functional>
#include <optional>

class QWidget;

namespace widgets {

class FramePlacer : public QObject {
    Q_OBJECT
public:
    // The client area the window belongs at, given the frame around it; both
    // in device pixels.
    using Target = std::function<QRect(const QMargins& frame)>;

    FramePlacer(QWidget* window, Target target);

    // The frame the window has, or will have once shown; zero where there is
    // none, or none is known.
    [[nodiscard]] QMargins frame();

    // The window's client area as it is now, in device pixels.
    [[nodiscard]] QRect client() const;

    // The window's device pixel ratio: device pixels per logical pixel.
    [[nodiscard]] qreal scale() const;

    // Puts the window where the target says, at once.
    void place();

    // The window manager is giving the window back its normal state (after a
    // maximize): once it has, the window goes where the target says, by the
    // frame it then has, never by the frame of the state it leaves.
    void restore();

    // True from place() until the window has been seen where it belongs.
    [[nodiscard]] bool placing() const noexcept { return placing_; }

    // The client size, in device pixels, the window manager really gives a
    // window that asks for `wanted` inside `frame`.
    [[nodiscard]] QSize heldSize(const QSize& wanted, const QMargins& frame) const;

signals:
    // The window has been seen where it belongs, or placing it was given up.
    void placed();

private:
    void check(quintptr windowId);
    void request(const QRect& client);
    QRect heldTarget(const QMargins& frame);
    void finish();

    QWidget* window_;
    Target target_;
    bool placing_ = false;
    bool frameAsked_ = false;
    int corrections_ = 0;
    QMargins placedFrame_;  // the frame the window was last placed by
    std::optional<QRect> requested_;  // the client area last asked of the X server, while placing
};

// The client area inside an outer frame of `outer` with `margins`.
QRect clientRectFor(const QRect& outer, const QMargins& margins);

// A client area `client` inside `frame` moved the least it takes for the
// whole frame to lie inside the work area of `window`'s screen; as it is
// where it already does. In device pixels.
QRect keptInWorkArea(const QWidget* window, const QRect& client, const QMargins& frame);

// Logical pixels to device pixels at `scale`, and back; rounded to the nearest.
QRect toDevice(const QRect& logical, qreal scale);
QRect toLogical(const QRect& device, qreal scale);

}  // namespace widgets
