#include "work_area.hpp"

namespace widgets {

namespace {

// The start of a span of `length` moved inside [low, high): the least move,
// and the low edge wins when the span does not fit.
LONG inside(LONG start, LONG length, LONG low, LONG high) {
    if (start + length > high) start = high - length;
    if (start < low) start = low;
    return start;
}

}  // namespace

RECT movedInside(const RECT& wanted, const RECT& area) {
    const LONG width = wanted.right - wanted.left, height = wanted.bottom - wanted.top;
    const LONG left = inside(wanted.left, width, area.left, area.right);
    const LONG top = inside(wanted.top, height, area.top, area.bottom);
    return RECT{left, top, left + width, top + height};
}

RECT keptInWorkArea(const RECT& wanted) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor)) return wanted;
    return movedInside(wanted, monitor.rcWork);
}

}  // namespace widgets
