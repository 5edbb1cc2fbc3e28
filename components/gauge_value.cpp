#include "gauge_value.hpp"

#include <algorithm>
#include <cstdint>

namespace components {

std::string GaugeValue::text() const { return std::to_string(shownPercent()) + '%'; }

// Width 201 at 57% gives 200 * 57 / 100 = 114; a width of 0 or less gives 0.
int GaugeValue::barEnd(int width) const noexcept {
    return int(std::int64_t(std::max(width, 1) - 1) * shownPercent() / 100);
}

}  // namespace components
