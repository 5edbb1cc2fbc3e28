#pragma once
// Where a window the program places may stand: the shared rule
// (inside_work_area.hpp) over the work area of the monitor it is on.
#include "win32.hpp"

namespace widgets {

// `wanted` moved inside the work area of the monitor it mostly covers (the
// nearest when it covers none).
[[nodiscard]] RECT keptInWorkArea(const RECT& wanted);

}  // namespace widgets
