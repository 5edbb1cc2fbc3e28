#pragma once
// A window manager frames a window only once it is mapped, tells the frame's
// size a moment later, and may answer the program's first requests with
// reports of earlier ones. Whatever places a window by its outer frame has
// to look again while the window settles: this calls back to do so.
#include <QMargins>
#include <QObject>
#include <QRect>
#include <functional>

class QWidget;

namespace widgets {

// The frame's width on each side of a top-level window's client area, as
// far as the platform knows it yet (zero before it knows).
QMargins frameMarginsOf(const QWidget* window);

// The client area inside an outer frame of `outer` with `margins`.
QRect clientRectFor(const QRect& outer, const QMargins& margins);

class FrameWatcher : public QObject {
    Q_OBJECT
public:
    // `fit` puts the window where it belongs, by its frame as known now.
    FrameWatcher(QWidget* window, std::function<void()> fit);

    // Sets a window's client area even where Qt believes it is set already:
    // a window manager still placing a new window may have applied an older
    // request after it, without a report that reaches Qt.
    static void reassert(QWidget* window, const QRect& client);

    // True for a short while after each showing, when the window system's
    // reports of position and size may still be late ones.
    [[nodiscard]] bool settling() const noexcept { return settling_; }

    // Starts a settling time now: after the program moves or resizes the
    // window itself, the reports of its earlier requests may still come.
    void settle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void check(bool reassertAfter = false);

    QWidget* window_;
    std::function<void()> fit_;
    QMargins margins_;
    bool settling_ = false;
    int pendingChecks_ = 0;
};

}  // namespace widgets
