#pragma once
// What the open dialog answered, for the dialog seam and the system dialog
// behind it alike.
#include "win32.hpp"

namespace widgets {

// A name chosen, or none; with none, the system's reason when the dialog
// itself failed (CommDlgExtendedError), 0 when the user cancelled.
struct OpenFileOutcome {
    bool chosen = false;
    DWORD failure = 0;
};

}  // namespace widgets
