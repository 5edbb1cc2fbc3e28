/*
 * Builds message boxes from a message type and a set of buttons and hands them to DialogSeam. The
 * std::string overload translates its button bits to Qt's flags, calls the QString overload, and
 * translates the answer back to a ModalResult. The QString overload derives the caption, icon,
 * default button and escape button from its arguments.
 */
#include "message_dlg.hpp"

#include <QApplication>

#include "dialog_seam.hpp"

namespace widgets {

using namespace components;

namespace {

QMessageBox::Icon iconOf(MsgDlgType type) {
    switch (type) {
        case MsgDlgType::mtWarning: return QMessageBox::Warning;
        case MsgDlgType::mtError: return QMessageBox::Critical;
        case MsgDlgType::mtInformation: return QMessageBox::Information;
        case MsgDlgType::mtConfirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Escape (and the box's own close) answers Cancel, else No, else OK.
QMessageBox::StandardButton escapeOf(QMessageBox::StandardButtons buttons) {
    for (const auto b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok}) {
        if (buttons & b) return b;
    }
    // Reached for Yes alone, for example: the request then names no escape button.
    return QMessageBox::NoButton;
}

// In the order the buttons are laid out: Yes, No, OK, Cancel.
QMessageBox::StandardButton firstOf(QMessageBox::StandardButtons buttons) {
    // The first button present becomes the default, so Yes and No together preselect Yes, while
    // Escape still answers No.
    for (const auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel}) {
        if (buttons & b) return b;
    }
    return QMessageBox::NoButton;
}

QMessageBox::StandardButtons standardButtons(int buttons) {
    QMessageBox::StandardButtons standard;
    // Bits other than these four are dropped, so they add no button to the box.
    if (buttons & mbYes) standard |= QMessageBox::Yes;
    if (buttons & mbNo) standard |= QMessageBox::No;
    if (buttons & mbOk) standard |= QMessageBox::Ok;
    if (buttons & mbCancel) standard |= QMessageBox::Cancel;
    return standard;
}

ModalResult modalResultOf(QMessageBox::StandardButton button) {
    switch (button) {
        case QMessageBox::Yes: return mrYes;
        case QMessageBox::No: return mrNo;
        case QMessageBox::Ok: return mrOk;
        case QMessageBox::Cancel: return mrCancel;
        default: return mrNone;
    }
}

}  // namespace

ModalResult messageDlg(const std::string& text, MsgDlgType type, int buttons) {
    return modalResultOf(messageDlg(QString::fromStdString(text), type, standardButtons(buttons)));
}

QMessageBox::StandardButton messageDlg(const QString& text, MsgDlgType type, QMessageBox::StandardButtons buttons) {
    MessageRequest request;
    request.caption = QString::fromLatin1(captionOf(type));
    request.text = text;
    request.icon = iconOf(type);
    request.buttons = buttons;
    request.defaultButton = firstOf(buttons);
    request.escapeButton = escapeOf(buttons);
    // Null when no window of the program is active, which leaves the request without a parent.
    request.parent = QApplication::activeWindow();
    return DialogSeam::messageBox(request);
}

}  // namespace widgets
