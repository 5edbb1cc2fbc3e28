/*
 * Passes a window's rectangle and its monitor's work area to the shared rule, then converts the
 * result back to a RECT.
 */
#include "work_area.hpp"

#include "components/inside_work_area.hpp"

namespace widgets {

namespace {

components::ScreenRect fromRect(const RECT& r) { return {int(r.left), int(r.top), int(r.right), int(r.bottom)}; }

}  // namespace

RECT keptInWorkArea(const RECT& wanted) {
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless cbSize is set, and `wanted` would then come back unmoved.
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor)) return wanted;
    const components::ScreenRect moved = components::movedInside(fromRect(wanted), fromRect(monitor.rcWork));
    return RECT{moved.left, moved.top, moved.right, moved.bottom};
}

}  // namespace widgets
