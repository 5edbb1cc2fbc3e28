#pragma once
// A push button whose click is an event handler taking the sender. Besides
// Alt and its underlined letter, the letter alone, Enter and Space press it
// while it has the focus.
#include <QPushButton>

#include "components/contract.hpp"
#include "notify_event.hpp"

namespace widgets {

class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

    // Called with the button as sender on every click.
    TNotifyEvent onClick;

    // Drawn as if disabled, or as it is again: only the look, while the
    // thread is too busy to take a click anyway. isEnabled() still tells
    // the button's state.
    void setShownDisabled(bool shown);
    [[nodiscard]] bool shownDisabled() const noexcept { return shownDisabled_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QChar mnemonic() const;

    bool shownDisabled_ = false;
};

// What the form needs of it: components/contract.hpp.
static_assert(components::ButtonLike<TButton, TObject>);

}  // namespace widgets
