#pragma once
// What a dialog is asked and what it answers: shared by the seam every
// dialog goes through (dialog_seam.hpp) and the real dialogs behind it
// (system_dialogs.hpp).
#include <QMessageBox>
#include <QString>
#include <QStringList>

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

}  // namespace widgets
