#pragma once
// The dialogs as the Windows tests see them: linked in place of the
// program's (win32/dialog_seam.cpp), they are still the system's own, but
// each is recorded, and a test can act on the open dialog from inside it
// (message boxes are answered through a CBT hook).
#include <functional>
#include <optional>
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
    // When set, the next open dialog is recorded but not shown, and fails
    // with this reason, as CommDlgExtendedError would give it.
    static DWORD failNextOpenWith;
    // When set, the next open dialog is recorded but not shown, and answers
    // this name as the system's would: in the program's buffer if it fits
    // there with its terminator, else failing with FNERR_BUFFERTOOSMALL.
    // (Wine's own dialog cannot take a path past MAX_PATH.)
    static std::optional<std::wstring> answerNextOpenWith;
    // When not 0, the system's dialog gets at most this many characters of
    // the program's name buffer, so that a test can make it run short.
    static DWORD openBufferLimit;
    static std::vector<MessageBoxRecord> takeMessageBoxes();
    static std::vector<OpenFileRecord> takeOpenFiles();
};

}  // namespace widgets
