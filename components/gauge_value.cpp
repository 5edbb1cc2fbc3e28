#include "gauge_value.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace components {

int GaugeValue::percentDone() const noexcept {
    // 64 bits: a span of the whole int range times 100 overflows an int.
    const std::int64_t span = std::int64_t(maxValue_) - minValue_;
    if (span == 0) return 0;
    const std::int64_t percent = (std::int64_t(progress_) - minValue_) * 100 / span;
    return int(std::clamp<std::int64_t>(percent, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int GaugeValue::shownPercent() const noexcept { return std::clamp(percentDone(), 0, 100); }

std::string GaugeValue::text() const { return std::to_string(shownPercent()) + '%'; }

int GaugeValue::barEnd(int width) const noexcept {
    return int(std::int64_t(std::max(width, 1) - 1) * shownPercent() / 100);
}

}  // namespace components
