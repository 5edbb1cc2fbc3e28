/*
 * Places the open dialog from its own hook, because GetOpenFileNameW returns only once the dialog
 * has closed.
 */
#include "system_dialogs.hpp"

#include <algorithm>

namespace widgets {

namespace {

void placeDialog(HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // A 600 by 480 dialog on a 1920 by 1080 screen lands at 660, 200; one larger than the screen
    // starts at 0.
    const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 3);
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

HWND placeWhenLaidOut(HWND hookChild, UINT message, LPARAM lParam) {
    // lParam points to an NMHDR only with WM_NOTIFY, so the message is tested first.
    if (message != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != CDN_INITDONE) return nullptr;
    // In the Explorer style the hook's dialog is a child of the real one.
    const HWND dialog = GetParent(hookChild);
    placeDialog(dialog);
    return dialog;
}

OpenFileOutcome showOpenDialog(OPENFILENAMEW& request, LPOFNHOOKPROC hook) {
    request.lpfnHook = hook;
    request.Flags |= OFN_ENABLEHOOK;
    if (GetOpenFileNameW(&request)) return {true, 0};
    return {false, CommDlgExtendedError()};
}

}  // namespace widgets
