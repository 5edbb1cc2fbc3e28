#pragma once
// What a progress gauge shows, apart from drawing it: its range and
// progress, the whole percentage, the text written across it and where its
// bar ends.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace components {

class GaugeValue {
public:
    [[nodiscard]] int minValue() const noexcept { return minValue_; }
    [[nodiscard]] int maxValue() const noexcept { return maxValue_; }
    [[nodiscard]] int progress() const noexcept { return progress_; }
    // Each returns whether the gauge must repaint at once. A new range is
    // shown at once even where the percentage stays; progress, set once per
    // unit of work, only when the percentage shown changes.
    bool setMinValue(int value) { return exchange(minValue_, value) != value; }
    bool setMaxValue(int value) { return exchange(maxValue_, value) != value; }
    bool setProgress(int value) {
        const int before = shownPercent();
        progress_ = value;
        return shownPercent() != before;
    }

    // (progress - min) * 100 / (max - min), truncated; 0 when max equals min.
    // Not clamped: a progress outside the range gives a value outside 0..100.
    [[nodiscard]] int percentDone() const noexcept {
        // 64 bits: a span of the whole int range times 100 overflows an int.
        const std::int64_t span = std::int64_t(maxValue_) - minValue_;
        if (span == 0) return 0;
        const std::int64_t percent = (std::int64_t(progress_) - minValue_) * 100 / span;
        return int(std::clamp<std::int64_t>(percent, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    // The percentage as drawn: percentDone() held to 0..100. Both inline:
    // progress is set once per line of a run.
    [[nodiscard]] int shownPercent() const noexcept { return std::clamp(percentDone(), 0, 100); }
    // What the gauge writes across itself, such as "57%".
    [[nodiscard]] std::string text() const;
    // The bar starts inside the left border and ends before this x, for a
    // gauge `width` pixels wide: (width - 1) * shownPercent / 100, so at 100
    // it reaches the right border exactly.
    [[nodiscard]] int barEnd(int width) const noexcept;

private:
    static int exchange(int& field, int value) noexcept {
        const int before = field;
        field = value;
        return before;
    }

    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
};

}  // namespace components
