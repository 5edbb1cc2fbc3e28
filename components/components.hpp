#pragma once
// What the form's handlers say to any front end, whatever the platform: the
// silent abort, and the message box's types, captions, buttons and answers.
#include <exception>

namespace components {

// Ends the current operation without any report: the application's error
// handling swallows it silently. A close handler raises it to refuse a close.
struct EAbort : std::exception {
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The message box's type sets its caption and icon.
enum class MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

// The caption of a message box of `type`.
constexpr const char* captionOf(MsgDlgType type) {
    switch (type) {
        case MsgDlgType::mtWarning: return "Warning";
        case MsgDlgType::mtError: return "Error";
        case MsgDlgType::mtInformation: return "Information";
        case MsgDlgType::mtConfirmation: return "Confirm";
    }
    return "";
}

// The buttons a message box offers, combined with |; laid out in this order.
enum MsgDlgButton : int { mbYes = 1, mbNo = 2, mbOk = 4, mbCancel = 8 };

// The button that closed a message box.
enum ModalResult { mrNone, mrOk, mrCancel, mrYes, mrNo };

}  // namespace components
