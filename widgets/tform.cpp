#include "tform.hpp"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "application.hpp"

namespace widgets {

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window) { setBorderIcons(borderIcons_); }

void TForm::setLeft(int left) {
    outer_.moveLeft(left);
    applyOuterGeometry();
}

void TForm::setTop(int top) {
    outer_.moveTop(top);
    applyOuterGeometry();
}

void TForm::setOuterWidth(int width) {
    outer_.setWidth(width);
    applyOuterGeometry();
}

void TForm::setOuterHeight(int height) {
    outer_.setHeight(height);
    applyOuterGeometry();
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

void TForm::setFontPixelHeight(int pixels) {
    QFont f = font();
    f.setPixelSize(pixels);
    setFont(f);
}

QMargins TForm::frameMargins() const {
    if (!isWindow() || !testAttribute(Qt::WA_WState_Created)) return {};
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

void TForm::applyOuterGeometry() {
    applying_ = true;
    appliedMargins_ = frameMargins();
    // A window's position is its frame's; its size is the client's.
    move(outer_.topLeft());
    resize(outer_.size().shrunkBy(appliedMargins_).expandedTo(QSize(1, 1)));
    applying_ = false;
}

bool TForm::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (!applying_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible()) {
        if (frameMargins() != appliedMargins_) {
            applyOuterGeometry();  // the window manager's frame just became known
        } else {
            outer_ = frameGeometry();  // moved or resized by the user
        }
    }
    return handled;
}

void TForm::showEvent(QShowEvent* event) {
    if (position_ == poScreenCenter && !event->spontaneous()) {
        // Centred on the whole primary screen, once; never again afterwards.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        outer_.moveTo(screen.left() + std::max(0, (screen.width() - outer_.width()) / 2),
                      screen.top() + std::max(0, (screen.height() - outer_.height()) / 2));
        position_ = poDesigned;
    }
    // The window exists now, and where the platform knows its frame already,
    // the client area can be fitted to it before anything is seen.
    if (!event->spontaneous()) applyOuterGeometry();
    QWidget::showEvent(event);
}

void TForm::closeEvent(QCloseEvent* event) {
    const bool closes = dispatchEvent([this] { emit onClose(this); });
    if (closes) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace widgets
