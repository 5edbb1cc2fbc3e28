#include "inside_work_area.hpp"

namespace components {

namespace {

// The start of a span of `length` moved inside [low, high): the least move,
// and the low edge wins when the span does not fit.
int inside(int start, int length, int low, int high) {
    if (start + length > high) start = high - length;
    if (start < low) start = low;
    return start;
}

}  // namespace

ScreenRect movedInside(const ScreenRect& wanted, const ScreenRect& area) {
    const int left = inside(wanted.left, wanted.width(), area.left, area.right);
    const int top = inside(wanted.top, wanted.height(), area.top, area.bottom);
    return {left, top, left + wanted.width(), top + wanted.height()};
}

}  // namespace components
