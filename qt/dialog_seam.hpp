#pragma once
// Every modal dialog of the program goes through here: the open-file dialog,
// message boxes and the standard error box. The program links the real
// dialogs (dialog_seam.cpp, target orbelin::dialog_seam); a test links a
// scripted implementation of the same functions in its place, so whole
// windows can be tested without a person and no switch ships.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace widgets {

struct OpenFileRequest {
    QString title;
    QStringList filters;  // Qt form: "Name (*.a *.b)"
    int filterIndex = 0;  // 0-based, preselected
    QString fileName;  // starting name
    QWidget* parent = nullptr;
};

struct OpenFileAnswer {
    QString fileName;
    int filterIndex = 0;  // the filter the user had chosen
};

struct MessageRequest {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButton escapeButton = QMessageBox::NoButton;
    QWidget* parent = nullptr;
};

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
