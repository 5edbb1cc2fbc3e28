#pragma once
// The system's open dialog as the program shows it: centred horizontally, a
// third of the way down the screen. Behind DialogSeam::openFile.
#include "open_file_outcome.hpp"
#include "win32.hpp"

#include <commdlg.h>

namespace widgets {

// For the dialog's hook: once the dialog is laid out (CDN_INITDONE), puts it
// in its place and returns it; nullptr for any other message.
HWND placeWhenLaidOut(HWND hookChild, UINT message, LPARAM lParam);

// GetOpenFileNameW with `hook` (which calls placeWhenLaidOut) installed.
OpenFileOutcome showOpenDialog(OPENFILENAMEW& request, LPOFNHOOKPROC hook);

}  // namespace widgets
