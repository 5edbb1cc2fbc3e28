#include "tbutton.hpp"

#include "text.hpp"

namespace widgets {

TButton::TButton(ComponentOwner* owner) : TControl(owner, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON) {}

void TButton::setText(const std::string& caption) { SetWindowTextW(handle(), widen(caption).c_str()); }

void TButton::click() {
    if (isEnabled() && isVisible()) onClick(this);
}

void TButton::command(int code) {
    if (code == BN_CLICKED) click();
}

}  // namespace widgets
