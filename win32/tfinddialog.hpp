#pragma once
// A find dialog that is never shown: it holds a marker text and the find
// event, which its owner fires directly.
#include <string>

#include "components/contract.hpp"
#include "components/find_text.hpp"
#include "tcontrol.hpp"

namespace widgets {

class TFindDialog : public TComponent {
public:
    explicit TFindDialog(ComponentOwner* owner) : TComponent(owner) {}

    [[nodiscard]] const std::string& findText() const noexcept { return findText_; }
    // UTF-8; held to the shared limit of a find text.
    void setFindText(const std::string& text) { findText_ = components::limitFindText(text); }
    // The marker as the bytes lines are compared with.
    [[nodiscard]] const std::string& findBytes() const noexcept { return findText_; }

    TNotifyEvent onFind;

private:
    std::string findText_;
};

// What the form needs of it: components/contract.hpp.
static_assert(components::FindDialogLike<TFindDialog, TObject>);

}  // namespace widgets
