#include "tform.hpp"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "application.hpp"
#include "font_pixels.hpp"

namespace widgets {

TForm::TForm(QWidget* parent)
    : QWidget(parent, Qt::Window), frameWatcher_(new FrameWatcher(this, [this] { fitToFrame(); })) {
    setBorderIcons(borderIcons_);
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
    if (isVisible()) frameWatcher_->settle();
    applyOuterGeometry();
}

void TForm::applyOuterGeometry() {
    applying_ = true;
    appliedMargins_ = frameMarginsOf(this);
    setGeometry(clientRectFor(outer_, appliedMargins_));
    applying_ = false;
}

void TForm::fitToFrame() {
    if (geometry() != clientRectFor(outer_, frameMarginsOf(this))) applyOuterGeometry();
}

bool TForm::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Moved or resized by the user, once the window has settled in its frame:
    // that is the new outer geometry. Until then reports may be late ones.
    const bool movedOrResized = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    if (movedOrResized && !applying_ && isVisible() && !frameWatcher_->settling() &&
        frameMarginsOf(this) == appliedMargins_) {
        outer_ = geometry().marginsAdded(appliedMargins_);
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
    const bool closes = onClose(this);
    if (closes) {
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace widgets
