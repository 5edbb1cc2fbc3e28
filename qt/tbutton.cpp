#include "tbutton.hpp"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace widgets {

TButton::TButton(QWidget* parent) : QPushButton(parent) {
    connect(this, &QPushButton::clicked, this, [this] { onClick(this); });
}

void TButton::setShownDisabled(bool shown) {
    if (shown == shownDisabled_) return;
    shownDisabled_ = shown;
    update();
}

void TButton::paintEvent(QPaintEvent* event) {
    if (!shownDisabled_ || !isEnabled()) return QPushButton::paintEvent(event);
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~(QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_MouseOver |
                      QStyle::State_Sunken);
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    painter.drawControl(QStyle::CE_PushButton, option);
}

QChar TButton::mnemonic() const {
    const QString caption = text();
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toLower();
        ++i;  // "&&" is a literal ampersand
    }
    return {};
}

void TButton::keyPressEvent(QKeyEvent* event) {
    // Alt with the letter is also the button's mnemonic shortcut; taking it
    // here as well keeps it working while the button has the focus even
    // where the platform does not deliver mnemonics.
    const bool plainKey = (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::AltModifier)) == 0;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool letter = !event->text().isEmpty() && !mnemonic().isNull() &&
                        event->text().front().toLower() == mnemonic();
    if (plainKey && (enter || letter)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace widgets
