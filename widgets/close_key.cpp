/*
 * Turns an Alt+F4 press into a close of the active window, whichever object the event was sent to.
 */
#include "close_key.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace widgets {

bool CloseKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // Repeats are ignored, so holding the keys cannot close one window after another.
        if (key->key() == Qt::Key_F4 && modifiers == Qt::AltModifier && !key->isAutoRepeat()) {
            if (QWidget* window = QApplication::activeWindow()) {
                window->close();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace widgets
