#include "frame_placer.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "components/inside_work_area.hpp"
#include "x11_window.hpp"

namespace widgets {

namespace {

// A window manager that keeps putting the window elsewhere has its way
// after this many corrections; so does a user who moves it meanwhile.
constexpr int kMaxCorrections = 3;

}  // namespace

QRect clientRectFor(const QRect& outer, const QMargins& margins) {
    return {outer.topLeft() + QPoint(margins.left(), margins.top()), outer.size().shrunkBy(margins)};
}

QRect toDevice(const QRect& logical, qreal scale) {
    return {qRound(logical.x() * scale), qRound(logical.y() * scale), qRound(logical.width() * scale),
            qRound(logical.height() * scale)};
}

QRect toLogical(const QRect& device, qreal scale) {
    return {qRound(device.x() / scale), qRound(device.y() / scale), qRound(device.width() / scale),
            qRound(device.height() / scale)};
}

namespace {

// The work area of the window's screen in device pixels, as Qt keeps it
// (from _NET_WORKAREA on X11, followed as it changes). Qt's logical figures
// scaled back may be a pixel past the screen at a fractional scale: the
// X server's own size of the screen bounds them.
QRect deviceWorkArea(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const qreal scale = window->devicePixelRatio();
    const QRect area = toDevice(screen->availableGeometry(), scale);
    const auto whole = x11::screenSize();
    return whole ? area.intersected(QRect(QPoint(), *whole)) : area;
}

components::ScreenRect screenRect(const QRect& r) { return {r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

}  // namespace

QRect keptInWorkArea(const QWidget* window, const QRect& client, const QMargins& frame) {
    const QRect area = deviceWorkArea(window);
    if (area.isEmpty()) return client;
    const QRect outer = client.marginsAdded(frame);
    const components::ScreenRect moved = components::movedInside(screenRect(outer), screenRect(area));
    return client.translated(moved.left - outer.left(), moved.top - outer.top());
}

FramePlacer::FramePlacer(QWidget* window, Target target) : QObject(window), window_(window), target_(std::move(target)) {
    if (auto* events = x11::WindowEvents::instance()) connect(events, &x11::WindowEvents::changed, this, &FramePlacer::check);
}

QMargins FramePlacer::frame() {
    if (x11::available()) {
        if (auto known = x11::frameExtents(window_)) return *known;
        // Asked once, before the first showing; a window manager that does
        // not answer then will announce the frame when it draws it.
        if (!frameAsked_ && window_->testAttribute(Qt::WA_WState_Created) && !x11::viewable(window_)) {
            frameAsked_ = true;
            return x11::requestFrameExtents(window_).value_or(QMargins());
        }
        return {};
    }
    // Qt's other platforms give the frame in logical pixels.
    const QWindow* handle = window_->windowHandle();
    if (!handle) return {};
    const QMargins logical = handle->frameMargins();
    const qreal s = scale();
    return {qRound(logical.left() * s), qRound(logical.top() * s), qRound(logical.right() * s),
            qRound(logical.bottom() * s)};
}

QRect FramePlacer::client() const {
    if (auto known = x11::clientGeometry(window_)) return *known;
    return toDevice(window_->geometry(), scale());
}

qreal FramePlacer::scale() const { return window_->devicePixelRatio(); }

QSize FramePlacer::heldSize(const QSize& wanted, const QMargins& frame) const {
    return wanted.expandedTo(x11::smallestClient(frame));
}

QRect FramePlacer::heldTarget(const QMargins& frame) {
    placedFrame_ = frame;
    QRect target = target_(frame);
    target.setSize(heldSize(target.size(), frame));
    return target;
}

void FramePlacer::place() {
    const bool onServer = x11::available() && window_->testAttribute(Qt::WA_WState_Created);
    placing_ = onServer;
    corrections_ = 0;
    const QRect target = heldTarget(frame());
    // Qt may round this by a device pixel; the request below is exact.
    window_->setGeometry(toLogical(target, scale()));
    if (!onServer) return finish();
    // Qt skips a request for what it believes the geometry is already; the
    // server may know otherwise.
    request(target);
}

void FramePlacer::request(const QRect& client) {
    requested_ = client;
    x11::configure(window_, client);
}

void FramePlacer::restore() {
    if (!x11::available() || !window_->testAttribute(Qt::WA_WState_Created)) return place();
    placing_ = true;
    corrections_ = 0;
    requested_ = {};
}

void FramePlacer::check(quintptr windowId) {
    if (!window_->testAttribute(Qt::WA_WState_Created) || windowId != window_->winId()) return;
    // Until the window is shown, its geometry is only what we asked for; while
    // it is maximized or full screen, neither its geometry nor its frame are
    // its own.
    if (!x11::viewable(window_) || x11::maximizedOrFullScreen(window_)) return;
    const auto known = x11::frameExtents(window_);
    // A window manager announces the frame once it has drawn it.
    if (!known && x11::windowManagerRuns()) return;
    const QMargins frame = known.value_or(QMargins());
    if (!placing_) {
        // The frame changed under a placed window. Giving a window back its
        // normal state, a manager (openbox) may name the normal frame only
        // after it has sized the client by the frame of the state it left:
        // the outer geometry holds, the client goes inside the new frame.
        if (frame != placedFrame_) place();
        return;
    }
    const QRect target = heldTarget(frame);
    const auto actual = x11::clientGeometry(window_);
    // The window may be at the target while a request for an older one, made
    // by a frame since replaced, still waits at the window manager and would
    // move it after: the last request must be for this target.
    const bool settled = actual && *actual == target && (!requested_ || *requested_ == target);
    if (!actual || settled || ++corrections_ > kMaxCorrections) return finish();
    request(target);
}

void FramePlacer::finish() {
    placing_ = false;
    emit placed();
}

}  // namespace widgets
