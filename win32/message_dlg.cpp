#include "message_dlg.hpp"

#include "dialog_seam.hpp"
#include "text.hpp"

namespace widgets {

using namespace components;

namespace {

UINT iconOf(MsgDlgType type) {
    switch (type) {
    case MsgDlgType::mtWarning: return MB_ICONWARNING;
    case MsgDlgType::mtError: return MB_ICONSTOP;
    case MsgDlgType::mtInformation: return MB_ICONINFORMATION;
    case MsgDlgType::mtConfirmation: return MB_ICONQUESTION;
    }
    return 0;
}

// The system's boxes come in fixed sets of buttons; each set here is the
// smallest that holds those asked for. Escape and the box's close answer
// Cancel where the set has it.
UINT buttonsOf(int buttons) {
    const bool yes = buttons & mbYes, no = buttons & mbNo, cancel = buttons & mbCancel;
    if (yes || no) return cancel ? MB_YESNOCANCEL : MB_YESNO;
    return cancel ? MB_OKCANCEL : MB_OK;
}

ModalResult resultOf(int answer) {
    switch (answer) {
    case IDYES: return mrYes;
    case IDNO: return mrNo;
    case IDOK: return mrOk;
    case IDCANCEL: return mrCancel;
    }
    return mrNone;
}

}  // namespace

ModalResult messageDlg(const std::string& text, MsgDlgType type, int buttons) {
    // Over the program's active window, which it disables while it is up.
    const int answer = DialogSeam::messageBox(GetActiveWindow(), widen(text), widen(captionOf(type)),
                                              buttonsOf(buttons) | iconOf(type) | MB_DEFBUTTON1);
    return resultOf(answer);
}

}  // namespace widgets
