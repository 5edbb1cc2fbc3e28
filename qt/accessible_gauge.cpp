#include "accessible_gauge.hpp"

namespace widgets {

AccessibleGauge::AccessibleGauge(QWidget* gauge, const AccessibleValue& value)
    : QAccessibleWidget(gauge, QAccessible::ProgressBar), value_(value) {}

void* AccessibleGauge::interface_cast(QAccessible::InterfaceType type) {
    // The cast moves the pointer to the value-interface base; a bare void* could not be adjusted
    // later.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleGauge::text(QAccessible::Text type) const {
    if (type == QAccessible::Value) return value_.shownText();
    return QAccessibleWidget::text(type);
}

QVariant AccessibleGauge::currentValue() const { return value_.current(); }

QVariant AccessibleGauge::maximumValue() const { return value_.maximum(); }

QVariant AccessibleGauge::minimumValue() const { return value_.minimum(); }

}  // namespace widgets
