#pragma once
// Every modal dialog of the program goes through here: the open-file dialog,
// message boxes and the standard error box. The program links the real
// dialogs (dialog_seam.cpp, target orbelin::dialog_seam); a test links a
// scripted implementation of the same functions in its place, so whole
// windows can be tested without a person and no switch ships.
#include <optional>

#include "dialog_requests.hpp"

namespace widgets {

class DialogSeam {
public:
    // Shows the open-file dialog; nothing when the user cancels.
    static std::optional<OpenFileAnswer> openFile(const OpenFileRequest& request);
    // Shows a modal message box and returns the button chosen.
    static QMessageBox::StandardButton messageBox(const MessageRequest& request);
    // The standard error box: stop icon, one OK button.
    static void showError(const QString& caption, const QString& text);
};

}  // namespace widgets
