#pragma once
// The gauge as assistive technology sees it: a progress bar with its value,
// range and the percentage it shows.
#include <QAccessibleWidget>
#include <QString>

namespace widgets {

// What a gauge tells a screen reader of its value.
class AccessibleValue {
public:
    virtual ~AccessibleValue() = default;
    [[nodiscard]] virtual int minimum() const = 0;
    [[nodiscard]] virtual int maximum() const = 0;
    [[nodiscard]] virtual int current() const = 0;
    // What it writes across itself, such as "57%"; empty when it shows none.
    [[nodiscard]] virtual QString shownText() const = 0;
};

class AccessibleGauge : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // `value` is `gauge`'s value; both go together.
    AccessibleGauge(QWidget* gauge, const AccessibleValue& value);

    void* interface_cast(QAccessible::InterfaceType type) override;
    [[nodiscard]] QString text(QAccessible::Text type) const override;

    [[nodiscard]] QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}  // progress is the program's to set
    [[nodiscard]] QVariant maximumValue() const override;
    [[nodiscard]] QVariant minimumValue() const override;
    [[nodiscard]] QVariant minimumStepSize() const override { return 0; }

private:
    const AccessibleValue& value_;
};

}  // namespace widgets
