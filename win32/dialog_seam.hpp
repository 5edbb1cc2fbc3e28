#pragma once
// Every modal dialog of the program goes through here: the open-file dialog,
// message boxes and the standard error box, always the system's own. The
// program links dialog_seam.cpp (target orbelin::dialog_seam); the tests
// link a recording implementation of the same functions in its place, so
// no test switch ships.
#include <string>

#include "open_file_outcome.hpp"
#include "win32.hpp"

#include <commdlg.h>

namespace widgets {

class DialogSeam {
public:
    // MessageBoxW.
    static int messageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags);
    // GetOpenFileNameW, the dialog placed by the program's hook.
    static OpenFileOutcome openFile(OPENFILENAMEW& request);
};

}  // namespace widgets
