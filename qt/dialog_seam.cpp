// The program's dialogs: the real ones.
#include "dialog_seam.hpp"

#include "system_dialogs.hpp"

namespace widgets {

std::optional<OpenFileAnswer> DialogSeam::openFile(const OpenFileRequest& request) {
    return showOpenFileDialog(request);
}

QMessageBox::StandardButton DialogSeam::messageBox(const MessageRequest& request) { return showMessageBox(request); }

// Goes through the same showMessageBox as messageBox, with a request built by errorBoxRequest; the
// button it returns is dropped, so callers get no answer.
void DialogSeam::showError(const QString& caption, const QString& text) {
    showMessageBox(errorBoxRequest(caption, text));
}

}  // namespace widgets
