#include "tbutton.hpp"

#include "text.hpp"

namespace widgets {

TButton::TButton(ComponentOwner* owner) : TControl(owner, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON) {}

void TButton::setText(const std::string& caption) { SetWindowTextW(handle(), widen(caption).c_str()); }

void TButton::click() {
    if (isEnabled() && isVisible()) onClick(this);
}

// A disabled window is what the system draws greyed; its state is kept
// aside meanwhile.
void TButton::setShownDisabled(bool shown) {
    if (shown == shownDisabled_) return;
    if (shown) {
        enabledBehindTheLook_ = TControl::isEnabled();
        hadFocus_ = GetFocus() == handle();
        EnableWindow(handle(), FALSE);
        UpdateWindow(handle());
        shownDisabled_ = true;
        return;
    }
    shownDisabled_ = false;
    EnableWindow(handle(), enabledBehindTheLook_);
    if (enabledBehindTheLook_ && hadFocus_) SetFocus(handle());
}

void TButton::setEnabled(bool enabled) {
    if (shownDisabled_) {
        enabledBehindTheLook_ = enabled;
        // Disabled for good: the keyboard, which the look took from it, goes
        // where the form puts it, as it would from a button disabled now.
        if (!enabled && hadFocus_) {
            hadFocus_ = false;
            owner()->controlLosesFocus(handle());
        }
        return;
    }
    TControl::setEnabled(enabled);
}

bool TButton::isEnabled() const { return shownDisabled_ ? enabledBehindTheLook_ : TControl::isEnabled(); }

void TButton::command(int code) {
    if (code == BN_CLICKED) click();
}

}  // namespace widgets
