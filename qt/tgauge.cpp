#include "tgauge.hpp"

#include <QAccessible>
#include <QFontInfo>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <limits>

#include "accessibility.hpp"
#include "font_pixels.hpp"

namespace widgets {

TGauge::TGauge(QWidget* parent) : QWidget(parent) {
    installAccessibleInterfaces();
    // paintEvent covers every pixel; nothing needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGauge::setMinValue(int value) {
    if (value == minValue_) return;
    minValue_ = value;
    repaintNow();
    notifyAccessibleValue();
}

void TGauge::setMaxValue(int value) {
    if (value == maxValue_) return;
    maxValue_ = value;
    repaintNow();
    notifyAccessibleValue();
}

void TGauge::setProgress(int value) {
    if (value == progress_) return;
    const int before = shownPercent();
    progress_ = value;
    // Progress is set once per unit of work, often millions of times; only a
    // change the user can see is worth a paint.
    if (shownPercent() != before) {
        repaintNow();
        notifyAccessibleValue();
    }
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

int TGauge::percentDone() const noexcept {
    if (maxValue_ == minValue_) return 0;
    // 64 bits: a span of the whole int range times 100 overflows an int.
    const std::int64_t done = std::int64_t(progress_) - minValue_;
    const std::int64_t span = std::int64_t(maxValue_) - minValue_;
    const std::int64_t percent = done * 100 / span;
    return int(std::clamp<std::int64_t>(percent, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int TGauge::shownPercent() const noexcept { return std::clamp(percentDone(), 0, 100); }

QString TGauge::text() const { return QStringLiteral("%1%").arg(shownPercent()); }

void TGauge::notifyAccessibleValue() {
    QAccessibleValueChangeEvent changed(this, progress_);
    QAccessible::updateAccessibility(&changed);
}

void TGauge::repaintNow() {
    // The caller is usually busy in a loop that does not return to the event
    // loop, so a queued update() would not show until the work is over.
    if (isVisible()) repaint();
}

void TGauge::paintEvent(QPaintEvent*) {
    const int percent = shownPercent();
    const int w = width();
    const int h = height();

    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);  // the border
    const QRect interior = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(interior, backColor_);
    // The bar ends before x = (w - 1) * percent / 100, so at 100% it reaches
    // the right border exactly.
    const int barEnd = int(std::int64_t(w - 1) * percent / 100);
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
