#pragma once
// A push button whose click is an event handler taking the sender. Besides
// Alt and its underlined letter, the letter alone, Enter and Space press it
// while it has the focus.
#include <QPushButton>

namespace widgets {

class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

signals:
    void onClick(QObject* sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] QChar mnemonic() const;
};

}  // namespace widgets
