#pragma once
// The modal message box of a given type: its caption and icon follow from
// the type; the first of the buttons is the default.
#include <QMessageBox>
#include <QString>
#include <string>

#include "components.hpp"

namespace widgets {

QMessageBox::StandardButton messageDlg(const QString& text, MsgDlgType type, QMessageBox::StandardButtons buttons);

// The same, in the handlers' terms: UTF-8 text, MsgDlgButton flags.
ModalResult messageDlg(const std::string& text, MsgDlgType type, int buttons);

}  // namespace widgets
