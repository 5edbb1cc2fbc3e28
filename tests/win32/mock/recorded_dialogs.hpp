#pragma once
// The dialogs as the Windows tests see them: linked in place of the
// program's (win32/dialog_seam.cpp), they are still the system's own, but
// each is recorded, and a test can act on the open dialog from inside it
// (message boxes are answered through a CBT hook).
#include <functional>
#include <string>
#include <vector>

#include "dialog_seam.hpp"

namespace widgets {

struct MessageBoxRecord {
    HWND owner = nullptr;
    std::wstring caption;
    std::wstring text;
    UINT flags = 0;
};

struct OpenFileRecord {
    HWND owner = nullptr;
    std::wstring title;
    std::wstring filter;  // the double-NUL-terminated list, NULs included
    std::wstring defaultExt;
    std::wstring initialDir;
    std::wstring startName;
    DWORD filterIndex = 0;
    DWORD maxFile = 0;
    DWORD flags = 0;
    RECT shownAt{};  // where the dialog stood once it was laid out
};

class RecordedDialogs {
public:
    // Called with the open dialog once it is laid out and placed.
    static std::function<void(HWND dialog)> onOpenDialogShown;
    static std::vector<MessageBoxRecord> takeMessageBoxes();
    static std::vector<OpenFileRecord> takeOpenFiles();
};

}  // namespace widgets
