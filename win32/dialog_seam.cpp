#include "dialog_seam.hpp"

#include <algorithm>
#include <utility>

namespace widgets {

namespace {

std::vector<MessageBoxRecord>& messageBoxes() {
    static std::vector<MessageBoxRecord> records;
    return records;
}
std::vector<OpenFileRecord>& openFiles() {
    static std::vector<OpenFileRecord> records;
    return records;
}

std::wstring filterText(const wchar_t* filter) {
    if (!filter) return {};
    const wchar_t* end = filter;
    while (*end || end[1]) ++end;  // up to the double NUL
    return std::wstring(filter, end + 2);
}

// The dialog stands centred horizontally, a third of the way down the screen.
void placeDialog(HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
    const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 3);
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT_PTR CALLBACK openDialogHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
    // In the Explorer style the hook's dialog is a child of the real one.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == CDN_INITDONE) {
        const HWND dialog = GetParent(child);
        placeDialog(dialog);
        if (!openFiles().empty()) GetWindowRect(dialog, &openFiles().back().shownAt);
        if (DialogSeam::onOpenDialogShown) DialogSeam::onOpenDialogShown(dialog);
    }
    return 0;
}

}  // namespace

std::function<void(HWND)> DialogSeam::onOpenDialogShown;

int DialogSeam::messageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
    messageBoxes().push_back({owner, caption, text, flags});
    return MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
}

bool DialogSeam::openFile(OPENFILENAMEW& request) {
    request.lpfnHook = openDialogHook;
    request.Flags |= OFN_ENABLEHOOK;
    OpenFileRecord record;
    record.owner = request.hwndOwner;
    record.title = request.lpstrTitle ? request.lpstrTitle : L"";
    record.filter = filterText(request.lpstrFilter);
    record.defaultExt = request.lpstrDefExt ? request.lpstrDefExt : L"";
    record.initialDir = request.lpstrInitialDir ? request.lpstrInitialDir : L"";
    record.startName = request.lpstrFile ? request.lpstrFile : L"";
    record.filterIndex = request.nFilterIndex;
    record.maxFile = request.nMaxFile;
    record.flags = request.Flags;
    openFiles().push_back(std::move(record));
    return GetOpenFileNameW(&request) != FALSE;
}

std::vector<MessageBoxRecord> DialogSeam::takeMessageBoxes() { return std::exchange(messageBoxes(), {}); }
std::vector<OpenFileRecord> DialogSeam::takeOpenFiles() { return std::exchange(openFiles(), {}); }

}  // namespace widgets
