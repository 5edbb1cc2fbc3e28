#pragma once
// A push button: the system's own, with a caption whose & marks its key.
#include <string>

#include "contract.hpp"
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

    void command(int code) override;
};

// What the form needs of it: components/contract.hpp.
static_assert(components::ButtonLike<TButton, TObject>);

}  // namespace widgets
