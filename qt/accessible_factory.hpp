#pragma once
// How a widget of ours hands Qt its accessible object: one factory per
// widget class, answering for that class (and those derived from it) only.
#include <QAccessible>
#include <QLatin1String>

namespace widgets {

// Installs, once per widget class, the factory that asks `accessibleOf` for
// the object of each `Widget`.
template <class Widget, QAccessibleInterface* (*accessibleOf)(Widget*)>
void installAccessibleFactory() {
    static const bool installed = [] {
        QAccessible::installFactory([](const QString& className, QObject* object) -> QAccessibleInterface* {
            if (className != QLatin1String(Widget::staticMetaObject.className())) return nullptr;
            return accessibleOf(static_cast<Widget*>(object));
        });
        return true;
    }();
    (void)installed;
}

}  // namespace widgets
