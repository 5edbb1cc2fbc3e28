#include "tfinddialog.hpp"

#include "components/find_text.hpp"

namespace widgets {

TFindDialog::TFindDialog(QWidget* parent) : QWidget(parent) {
    hide();  // a holder of text and an event, never on screen
}

void TFindDialog::setFindText(const QString& text) {
    findBytes_ = components::limitFindText(text.toStdString());
    findText_ = QString::fromStdString(findBytes_);
}

}  // namespace widgets
