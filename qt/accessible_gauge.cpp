/*
 * Answers assistive technology's questions about a gauge by reading the widget at each call, so no
 * value is cached here.
 */
#include "accessible_gauge.hpp"

#include "tgauge.hpp"

namespace widgets {

AccessibleGauge::AccessibleGauge(TGauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

TGauge* AccessibleGauge::gauge() const { return static_cast<TGauge*>(widget()); }

void* AccessibleGauge::interface_cast(QAccessible::InterfaceType type) {
    // The cast moves the pointer to the value-interface base; a bare void* could not be adjusted
    // later.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleGauge::text(QAccessible::Text type) const {
    // With showText() off the value text is empty, though currentValue() still gives the number.
    if (type == QAccessible::Value) return gauge()->showText() ? gauge()->text() : QString();
    return QAccessibleWidget::text(type);
}

QVariant AccessibleGauge::currentValue() const { return gauge()->progress(); }

QVariant AccessibleGauge::maximumValue() const { return gauge()->maxValue(); }

QVariant AccessibleGauge::minimumValue() const { return gauge()->minValue(); }

}  // namespace widgets
