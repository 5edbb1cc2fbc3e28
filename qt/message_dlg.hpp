#pragma once
// The modal message box of a given type: its caption and icon follow from
// the type; the first of the buttons is the default.
#include <QMessageBox>
#include <QString>
#include <string>

#include "components/components.hpp"

namespace widgets {

QMessageBox::StandardButton messageDlg(const QString& text, components::MsgDlgType type, QMessageBox::StandardButtons buttons);

// The same, in the handlers' terms: UTF-8 text, MsgDlgButton flags.
components::ModalResult messageDlg(const std::string& text, components::MsgDlgType type, int buttons);

}  // namespace widgets
