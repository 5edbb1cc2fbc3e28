#pragma once
// Form descriptions give font sizes in points only, but the form is laid out
// in pixels: each component offers a fontPixelHeight property through these.
#include <QFont>
#include <QFontInfo>
#include <QWidget>

namespace widgets {

inline int fontPixelHeightOf(const QWidget* widget) { return QFontInfo(widget->font()).pixelSize(); }

inline void setFontPixelHeightOf(QWidget* widget, int pixels) {
    QFont font = widget->font();
    font.setPixelSize(pixels);
    // Where the family asked for (Verdana) is missing, a sans-serif stands in.
    font.setStyleHint(QFont::SansSerif);
    widget->setFont(font);
}

}  // namespace widgets
