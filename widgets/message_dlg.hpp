#pragma once
// The modal message box of a given type: its caption and icon follow from
// the type; the first of the buttons is the default.
#include <QMessageBox>
#include <QString>

namespace widgets {

enum class MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

QMessageBox::StandardButton messageDlg(const QString& text, MsgDlgType type, QMessageBox::StandardButtons buttons);

}  // namespace widgets
