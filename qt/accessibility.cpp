/*
 * Connects two widget classes to Qt's accessibility: a factory builds their interfaces on demand,
 * and a reset event tells the list's interface to drop its rows.
 */
#include "accessibility.hpp"

#include <QAccessible>

#include "accessible_gauge.hpp"
#include "accessible_list.hpp"
#include "tcoollistbox.hpp"
#include "tgauge.hpp"

namespace widgets {

namespace {

// Qt asks with the object's own class name, then with those of its base classes; nullptr leaves
// the question to other factories.
QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
    if (className == QLatin1String(TCoolListBox::staticMetaObject.className()))
        return new AccessibleList(static_cast<TCoolListBox*>(object));
    if (className == QLatin1String(TGauge::staticMetaObject.className()))
        return new AccessibleGauge(static_cast<TGauge*>(object));
    return nullptr;
}

}  // namespace

void installAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(interfaceFor);
        return true;
    }();
    (void)installed;
}

void notifyAccessibleRowsReset(QWidget* list) {
    QAccessibleTableModelChangeEvent reset(list, QAccessibleTableModelChangeEvent::ModelReset);
    // Qt passes this on to AccessibleList::modelChange(), which it reaches through the list's
    // TableInterface.
    QAccessible::updateAccessibility(&reset);
}

}  // namespace widgets
