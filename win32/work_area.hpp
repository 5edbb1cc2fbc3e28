#pragma once
// Where a window the program places may stand: inside the work area of the
// monitor it is on (the screen less the taskbar and docked bars), so that
// its caption and close button can always be reached.
#include "win32.hpp"

namespace widgets {

// `wanted` moved, not resized, the least it takes to lie inside `area`;
// as it is when it already does. A window larger than the area keeps its
// top-left corner, with its caption, in it.
[[nodiscard]] RECT movedInside(const RECT& wanted, const RECT& area);

// `wanted` moved inside the work area of the monitor it mostly covers (the
// nearest when it covers none).
[[nodiscard]] RECT keptInWorkArea(const RECT& wanted);

}  // namespace widgets
