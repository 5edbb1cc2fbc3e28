// The program's dialogs: the system's own.
#include "dialog_seam.hpp"

#include "system_dialogs.hpp"

namespace widgets {

namespace {

UINT_PTR CALLBACK placingHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
    placeWhenLaidOut(child, message, lParam);
    // Zero leaves the message to the dialog's own processing, even when it was used for placing.
    return 0;
}

}  // namespace

// Blocks until the box is closed; returns the chosen button's id, or 0 if it could not be shown.
int DialogSeam::messageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
    return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
}

OpenFileOutcome DialogSeam::openFile(OPENFILENAMEW& request) { return showOpenDialog(request, placingHook); }

}  // namespace widgets
