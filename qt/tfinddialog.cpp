#include "tfinddialog.hpp"

namespace widgets {

TFindDialog::TFindDialog(QWidget* parent) : QWidget(parent) {
    hide();  // a holder of text and an event, never on screen
}

void TFindDialog::setFindText(const QString& text) {
    // A find text holds at most 255 characters.
    findText_ = text.left(255);
    findBytes_ = findText_.toStdString();
}

}  // namespace widgets
