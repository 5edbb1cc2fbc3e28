#pragma once
// The modal message box of a given type: the system's own, its caption and
// icon following from the type; the first of the buttons is the default.
#include <string>

#include "components/components.hpp"

namespace widgets {

// `buttons` combines MsgDlgButton values.
components::ModalResult messageDlg(const std::string& text, components::MsgDlgType type, int buttons);

}  // namespace widgets
