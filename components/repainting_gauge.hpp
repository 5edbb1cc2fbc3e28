#pragma once
// The range and progress of a gauge that shows every change at once, for
// both front ends' gauges: `Gauge::showChange()` repaints without the
// message loop and tells a screen reader. A new range is shown at once;
// progress only when the percentage shown changes (GaugeValue decides).
#include "gauge_value.hpp"

namespace components {

template <class Gauge>
class RepaintingGauge {
public:
    [[nodiscard]] int minValue() const noexcept { return value_.minValue(); }
    void setMinValue(int value) {
        if (value_.setMinValue(value)) showChange();
    }
    [[nodiscard]] int maxValue() const noexcept { return value_.maxValue(); }
    void setMaxValue(int value) {
        if (value_.setMaxValue(value)) showChange();
    }
    [[nodiscard]] int progress() const noexcept { return value_.progress(); }
    // A run of any length paints at most 101 times.
    void setProgress(int value) {
        if (value_.setProgress(value)) showChange();
    }

protected:
    RepaintingGauge() = default;
    ~RepaintingGauge() = default;

    GaugeValue value_;

private:
    void showChange() { static_cast<Gauge*>(this)->showChange(); }
};

}  // namespace components
