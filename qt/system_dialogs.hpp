#pragma once
// The real Qt dialogs behind DialogSeam: the open-file dialog a third of the
// way down the screen, message boxes in the middle of it with their buttons
// read Yes, No, Cancel from the left on every desktop.
#include <optional>

#include "dialog_requests.hpp"

namespace widgets {

// Nothing when the user cancels.
std::optional<OpenFileAnswer> showOpenFileDialog(const OpenFileRequest& request);
// The button chosen; closing the box counts as its escape button.
QMessageBox::StandardButton showMessageBox(const MessageRequest& request);
// The standard error box: stop icon, one OK button, over the active window.
MessageRequest errorBoxRequest(const QString& caption, const QString& text);

}  // namespace widgets
