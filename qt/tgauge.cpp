#include "tgauge.hpp"

#include <QAccessible>
#include <QFontInfo>
#include <QPainter>

#include "accessible_factory.hpp"
#include "font_pixels.hpp"

namespace widgets {

TGauge::TGauge(QWidget* parent) : QWidget(parent) {
    installAccessibleFactory<TGauge, &TGauge::accessibleOf>();
    // paintEvent covers every pixel; nothing needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QAccessibleInterface* TGauge::accessibleOf(TGauge* gauge) { return new AccessibleGauge(gauge, *gauge); }

void TGauge::showChange() {
    repaintNow();
    notifyAccessibleValue();
}

void TGauge::setForeColor(const QColor& color) {
    foreColor_ = color;
    update();
}

void TGauge::setBackColor(const QColor& color) {
    backColor_ = color;
    update();
}

void TGauge::setShowText(bool show) {
    showText_ = show;
    update();
}

int TGauge::fontPixelHeight() const { return fontPixelHeightOf(this); }

void TGauge::setFontPixelHeight(int pixels) { setFontPixelHeightOf(this, pixels); }

void TGauge::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void TGauge::notifyAccessibleValue() {
    QAccessibleValueChangeEvent changed(this, progress());
    QAccessible::updateAccessibility(&changed);
}

void TGauge::repaintNow() {
    // The caller is usually busy in a loop that does not return to the event
    // loop, so a queued update() would not show until the work is over.
    if (isVisible()) repaint();
}

void TGauge::paintEvent(QPaintEvent*) {
    const int h = height();

    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);  // the border
    const QRect interior = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(interior, backColor_);
    const int barEnd = value_.barEnd(width());
    if (barEnd > 1) painter.fillRect(QRect(1, 1, barEnd - 1, h - 2), foreColor_);

    if (!showText_) return;
    // XOR with white turns each text pixel into the inverse of what is under
    // it. Antialiased edges would XOR partial colours, so glyphs are drawn
    // solid.
    QFont textFont = font();
    textFont.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(textFont);
    painter.setPen(QColor(255 - textColor_.red(), 255 - textColor_.green(), 255 - textColor_.blue()));
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace widgets
