#include "tform.hpp"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "application.hpp"
#include "font_pixels.hpp"
#include "x11_window.hpp"

namespace widgets {

namespace {

// How much thinner, in device pixels, the real frame is than the designed
// one across (width) and down (height): the client area has that much more
// than the design gave it, since the outer size holds.
QSize frameShortfall(const QMargins& frame) {
    const QMargins& d = TForm::designedFrame;
    return {std::max(0, d.left() + d.right() - frame.left() - frame.right()),
            std::max(0, d.top() + d.bottom() - frame.top() - frame.bottom())};
}

// The client size the design gives, in logical pixels, for a designed outer size.
QSize designedClient(const QSize& outer) {
    const QMargins& d = TForm::designedFrame;
    return outer.shrunkBy(d);
}

}  // namespace

TForm::TForm(QWidget* parent)
    : QWidget(parent, Qt::Window),
      placer_(new FramePlacer(this, [this](const QMargins& frame) { return targetClient(frame); })) {
    connect(placer_, &FramePlacer::placed, this, [this] { centring_ = false; });
    setBorderIcons(borderIcons_);
}

QRect TForm::targetClient(const QMargins& frame) {
    const qreal scale = placer_->scale();
    if (centring_) {
        // Centred on the whole primary screen by the frame as it really is,
        // in logical pixels like the screen.
        const QSize client = placer_->heldSize(clientFor(outer_, frame, scale).size(), frame);
        const QSizeF frameSize = QSizeF(client.grownBy(frame)) / scale;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        outer_.moveTo(screen.left() + int(std::max(0.0, (screen.width() - frameSize.width()) / 2)),
                      screen.top() + int(std::max(0.0, (screen.height() - frameSize.height()) / 2)));
    }
    // The designed place where the whole frame fits on the screen; as near
    // to it as does otherwise (the results window at scale 2, for one).
    const QRect client = clientFor(outer_, frame, scale);
    return keptInWorkArea(this, QRect(client.topLeft(), placer_->heldSize(client.size(), frame)), frame);
}

// A bare X server, or one of Qt's frame-buffer platforms such as VNC, where
// nothing but the program itself moves the keyboard between its windows.
bool TForm::noWindowManager() {
    if (x11::available()) return !x11::windowManagerRuns();
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("vnc") || platform == QLatin1String("linuxfb") ||
           platform == QLatin1String("eglfs");
}

QRect TForm::clientFor(const QRect& outer, const QMargins& frame, qreal scale) {
    const QRect client = toDevice(QRect(outer.topLeft(), designedClient(outer.size())), scale);
    return {client.topLeft() + QPoint(frame.left(), frame.top()), client.size() + frameShortfall(frame)};
}

QRect TForm::outerFor(const QRect& client, const QMargins& frame, qreal scale) {
    const QRect designed(client.topLeft() - QPoint(frame.left(), frame.top()), client.size() - frameShortfall(frame));
    const QRect logical = toLogical(designed, scale);
    return {logical.topLeft(), logical.size().grownBy(designedFrame)};
}

void TForm::setLeft(int left) {
    outer_.moveLeft(left);
    requestOuterGeometry();
}

void TForm::setTop(int top) {
    outer_.moveTop(top);
    requestOuterGeometry();
}

void TForm::setOuterWidth(int width) {
    outer_.setWidth(width);
    requestOuterGeometry();
}

void TForm::setOuterHeight(int height) {
    outer_.setHeight(height);
    requestOuterGeometry();
}

void TForm::setBorderIcons(BorderIcons icons) {
    borderIcons_ = icons;
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (icons & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (icons & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    if (icons & biMaximize) flags |= Qt::WindowMaximizeButtonHint;
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (wasVisible) show();
}

int TForm::fontPixelHeight() const { return fontPixelHeightOf(this); }

void TForm::setFontPixelHeight(int pixels) { setFontPixelHeightOf(this, pixels); }

void TForm::requestOuterGeometry() {
    applying_ = true;
    placer_->place();
    applying_ = false;
}

// Moved or resized by the user, once the window is where it was put: that
// is the new outer geometry. A maximized size is not: it is refused below.
void TForm::keepUsersGeometry() {
    if (applying_ || !isVisible() || placer_->placing() || isMaximized() || isFullScreen() ||
        x11::maximizedOrFullScreen(this)) {
        return;
    }
    outer_ = outerFor(placer_->client(), placer_->frame(), placer_->scale());
}

bool TForm::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) keepUsersGeometry();
    // A dialog over the form has closed: the keyboard comes back to the form.
    // Most window managers give it back themselves, and the request changes
    // nothing there; where none runs, nobody else would.
    if (event->type() == QEvent::WindowUnblocked && isVisible()) activateWindow();
    return handled;
}

// Maximize is withheld from the title bar; a window manager that offers it
// anyway, or full screen, is answered by the normal geometry, same place and
// same size.
void TForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    constexpr Qt::WindowStates enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (event->type() == QEvent::WindowStateChange && (windowState() & enlarged)) {
        setWindowState(windowState() & ~enlarged);
        placer_->restore();
    }
}

void TForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        if (position_ == poScreenCenter) {
            // Centred at the first showing; never again afterwards.
            centring_ = true;
            position_ = poDesigned;
        }
        // The window exists now, not yet shown: it is shown where it belongs.
        requestOuterGeometry();
        // Where no window manager runs, nobody else gives it the keyboard.
        if (noWindowManager()) activateWindow();
    }
    QWidget::showEvent(event);
}

void TForm::closeEvent(QCloseEvent* event) {
    const bool closes = onClose(this);
    if (closes) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace widgets
