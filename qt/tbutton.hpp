#pragma once
// A push button whose click is an event handler taking the sender. Besides
// Alt and its underlined letter, the letter alone, Enter and Space press it
// while it has the focus.
#include <QPushButton>

#include "contract.hpp"
#include "notify_event.hpp"

namespace widgets {

class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

    // Called with the button as sender on every click.
    TNotifyEvent onClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] QChar mnemonic() const;
};

// What the form needs of it: components/contract.hpp.
static_assert(components::ButtonLike<TButton, TObject>);

}  // namespace widgets
