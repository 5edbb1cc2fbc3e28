#include "close_key.hpp"

#include <QKeyEvent>
#include <QWidget>

namespace widgets {

bool CloseKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // The key goes to the widget with the keyboard focus: its window is
        // the one to close, whether or not the platform calls it active.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && key->key() == Qt::Key_F4 && modifiers == Qt::AltModifier && !key->isAutoRepeat()) {
            widget->window()->close();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace widgets
