#pragma once
// Where a results list puts its text, whatever draws it: the empty column
// before each row's text, the margin after the widest line, and how far a
// horizontal scroll reaches. In the design's pixels (96 DPI); a front end
// that scales passes the scaled sizes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace components {

// Where each row's text starts; the column before it stays empty.
inline constexpr int kTextLeft = 18;
// Keeps the end of the widest line off the list's frame.
inline constexpr int kRightMargin = 2;
// Scroll positions are ints; a wider line is reachable up to this pixel.
inline constexpr std::int64_t kWidestScrollable = std::numeric_limits<int>::max() / 2;

// The width a horizontal scroll covers for text `widestText` pixels wide:
// the text with the column before it and the margin after it, held to
// kWidestScrollable. 0 when there is no text.
[[nodiscard]] constexpr std::int64_t scrollableWidth(double widestText, int textLeft = kTextLeft,
                                                     int rightMargin = kRightMargin) noexcept {
    if (!(widestText > 0)) return 0;
    const double whole = std::ceil(widestText) + textLeft + rightMargin;
    return whole >= double(kWidestScrollable) ? kWidestScrollable : std::int64_t(whole);
}

}  // namespace components
