#pragma once
// Every modal dialog of the program goes through here: the open-file dialog,
// message boxes and the standard error box. They are always the system's
// own; the seam keeps a record of what was asked for and lets a test answer
// the open dialog from inside it, so whole windows can be tested without a
// person (message boxes are answered through a CBT hook).
#include <functional>
#include <string>
#include <vector>

#include "win32.hpp"

#include <commdlg.h>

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

class DialogSeam {
public:
    // MessageBoxW, recorded.
    static int messageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags);
    // GetOpenFileNameW with the program's hook, recorded.
    static bool openFile(OPENFILENAMEW& request);

    // --- for tests ---
    // Called with the open dialog once it is laid out and placed.
    static std::function<void(HWND dialog)> onOpenDialogShown;
    static std::vector<MessageBoxRecord> takeMessageBoxes();
    static std::vector<OpenFileRecord> takeOpenFiles();
};

}  // namespace widgets
