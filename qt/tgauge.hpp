#pragma once
// A horizontal progress gauge with the percentage written across it. The
// text inverts whatever lies beneath it, so it reads the same over the bar
// and over the empty background.
#include <QColor>
#include <QWidget>

#include "components/contract.hpp"
#include "accessible_gauge.hpp"
#include "components/repainting_gauge.hpp"

namespace widgets {

class TGauge : public QWidget, public components::RepaintingGauge<TGauge>, private AccessibleValue {
    Q_OBJECT
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int progress READ progress WRITE setProgress)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(bool showText READ showText WRITE setShowText)
    // A .ui file can only give point sizes; the form is laid out in pixels.
    Q_PROPERTY(int fontPixelHeight READ fontPixelHeight WRITE setFontPixelHeight)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)

public:
    explicit TGauge(QWidget* parent = nullptr);

    [[nodiscard]] QColor foreColor() const { return foreColor_; }
    void setForeColor(const QColor& color);
    [[nodiscard]] QColor backColor() const { return backColor_; }
    void setBackColor(const QColor& color);
    [[nodiscard]] bool showText() const noexcept { return showText_; }
    void setShowText(bool show);
    [[nodiscard]] int fontPixelHeight() const;
    void setFontPixelHeight(int pixels);
    // The colour the text shows in over white; elsewhere it inverts what is
    // beneath it (exactly so for the default, black).
    [[nodiscard]] QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);

    // What the gauge writes across itself, such as "57%".
    [[nodiscard]] QString text() const { return QString::fromStdString(value_.text()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class components::RepaintingGauge<TGauge>;
    [[nodiscard]] static QAccessibleInterface* accessibleOf(TGauge* gauge);
    // AccessibleValue
    [[nodiscard]] int minimum() const override { return minValue(); }
    [[nodiscard]] int maximum() const override { return maxValue(); }
    [[nodiscard]] int current() const override { return progress(); }
    [[nodiscard]] QString shownText() const override { return showText_ ? text() : QString(); }

    // Repaints at once and tells a screen reader.
    void showChange();
    void repaintNow();
    void notifyAccessibleValue();

    QColor foreColor_{Qt::black};
    QColor backColor_{Qt::white};
    QColor textColor_{Qt::black};
    bool showText_ = true;
};

// What the form needs of it: components/contract.hpp.
static_assert(components::GaugeLike<TGauge>);

}  // namespace widgets
