#pragma once
// A push button: the system's own, with a caption whose & marks its key.
#include <string>

#include "components/contract.hpp"
#include "tcontrol.hpp"

namespace widgets {

class TButton : public TControl {
public:
    explicit TButton(ComponentOwner* owner);

    void setText(const std::string& caption);
    // Presses the button, as a click, the mnemonic, Enter or Space do; a
    // disabled button does nothing.
    void click();

    // Sender: the button.
    TNotifyEvent onClick;

    // Drawn as if disabled, or as it is again: only the look, while the
    // thread is too busy to take a click anyway. isEnabled() still tells
    // the button's state, and the keyboard comes back with the look.
    void setShownDisabled(bool shown);
    [[nodiscard]] bool shownDisabled() const noexcept { return shownDisabled_; }
    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const;

    void command(int code) override;

private:
    bool shownDisabled_ = false;
    bool enabledBehindTheLook_ = true;
    bool hadFocus_ = false;
};

// What the form needs of it: components/contract.hpp.
static_assert(components::ButtonLike<TButton, TObject>);

}  // namespace widgets
