#include "frame_watcher.hpp"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace widgets {

QMargins frameMarginsOf(const QWidget* window) {
    // Asked of the platform window: the widget's own copy is only refreshed
    // when the window moves, which a window manager need not make it do.
    const QWindow* handle = window->isWindow() ? window->windowHandle() : nullptr;
    if (!handle || !window->testAttribute(Qt::WA_WState_Created)) return {};
    const QMargins margins = handle->frameMargins();
    // Half-framed windows can report nonsense for a moment; that is not known yet.
    const bool sane = margins.left() >= 0 && margins.top() >= 0 && margins.right() >= 0 && margins.bottom() >= 0;
    return sane ? margins : QMargins();
}

QRect clientRectFor(const QRect& outer, const QMargins& margins) {
    return {outer.topLeft() + QPoint(margins.left(), margins.top()), outer.size().shrunkBy(margins)};
}

FrameWatcher::FrameWatcher(QWidget* window, std::function<void()> fit)
    : QObject(window), window_(window), fit_(std::move(fit)) {
    window->installEventFilter(this);
}

bool FrameWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
            case QEvent::Show:
                settle();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowActivate:
                // Queued, so the window's own handling of the event comes first.
                QTimer::singleShot(0, this, [this] { check(); });
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FrameWatcher::check(bool reassertAfter) {
    if (!window_->isVisible()) return;
    const QMargins now = frameMarginsOf(window_);
    if (settling_ || now != margins_) {
        margins_ = now;
        fit_();
    }
    if (reassertAfter && !now.isNull()) reassert(window_, window_->geometry());
}

void FrameWatcher::reassert(QWidget* window, const QRect& client) {
    // Qt skips a request for the geometry it already has, so ask for another
    // first; both reach the window system, the second one last.
    window->setGeometry(client.adjusted(0, 0, 1, 0));
    window->setGeometry(client);
}

void FrameWatcher::settle() {
    // Some window managers frame a window without any event reaching it that
    // would make us look; look again a few times while it settles.
    settling_ = true;
    struct Check {
        int ms;
        bool reassert;
    };
    const Check checks[] = {{0, false}, {30, false}, {100, false}, {300, true}, {700, false}, {1500, true}, {2500, false}};
    pendingChecks_ += int(std::size(checks));
    for (const Check c : checks) {
        QTimer::singleShot(c.ms, this, [this, c] {
            check(c.reassert);
            if (--pendingChecks_ == 0) settling_ = false;
        });
    }
}

}  // namespace widgets
