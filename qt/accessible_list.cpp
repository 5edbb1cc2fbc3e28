#include "accessible_list.hpp"

#include <QWidget>

namespace widgets {

AccessibleList::AccessibleList(QWidget* list, AccessibleRows& rows)
    : QAccessibleWidget(list, QAccessible::List), rows_(rows) {}

// Registered rows belong to Qt's registry and would otherwise outlive this object.
AccessibleList::~AccessibleList() { forgetRows(); }

void* AccessibleList::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int AccessibleList::childCount() const { return rows().rowCount(); }

QAccessibleInterface* AccessibleList::child(int index) const {
    if (index < 0 || index >= rows().rowCount()) return nullptr;
    const auto known = madeRows_.constFind(index);
    if (known != madeRows_.cend()) return QAccessible::accessibleInterface(*known);
    auto* row = new AccessibleRow(widget(), rows(), index);
    madeRows_.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int AccessibleList::indexOfChild(const QAccessibleInterface* child) const {
    // The parent comparison works because Qt caches one interface per widget. It and the role are
    // checked before the downcast below, which has no check of its own.
    if (!child || child->parent() != this || child->role() != QAccessible::ListItem) return -1;
    return static_cast<const AccessibleRow*>(child)->rowIndex();
}

QAccessibleInterface* AccessibleList::childAt(int x, int y) const {
    const QPoint inView = rows().rowView()->mapFromGlobal(QPoint(x, y));
    return child(rows().rowAt(inView));
}

QAccessibleInterface* AccessibleList::focusChild() const {
    return widget()->hasFocus() ? child(rows().currentRow()) : nullptr;
}

QAccessibleInterface* AccessibleList::cellAt(int row, int column) const { return column == 0 ? child(row) : nullptr; }

int AccessibleList::selectedCellCount() const { return rows().selectedRow() >= 0 ? 1 : 0; }

QList<QAccessibleInterface*> AccessibleList::selectedCells() const {
    if (rows().selectedRow() < 0) return {};
    return {child(rows().selectedRow())};
}

int AccessibleList::selectedRowCount() const { return selectedCellCount(); }

int AccessibleList::rowCount() const { return rows().rowCount(); }

QList<int> AccessibleList::selectedRows() const {
    if (rows().selectedRow() < 0) return {};
    return {rows().selectedRow()};
}

bool AccessibleList::isRowSelected(int row) const { return row >= 0 && row == rows().selectedRow(); }

bool AccessibleList::selectRow(int row) {
    if (row < 0 || row >= rows().rowCount()) return false;
    rows().selectRow(row);
    return true;
}

bool AccessibleList::unselectRow(int row) {
    if (!isRowSelected(row)) return false;
    rows().selectRow(-1);
    return true;
}

void AccessibleList::modelChange(QAccessibleTableModelChangeEvent*) {
    // Rows only change wholesale (lines appended do not move any), so every
    // kind of change makes the rows handed out so far void.
    forgetRows();
}

void AccessibleList::forgetRows() {
    for (const QAccessible::Id id : std::as_const(madeRows_)) QAccessible::deleteAccessibleInterface(id);
    madeRows_.clear();
}

AccessibleRow::AccessibleRow(QWidget* list, AccessibleRows& rows, int row) : list_(list), rows_(rows), row_(row) {}

bool AccessibleRow::isValid() const { return rows() && row_ < rows()->rowCount(); }

// windowHandle() is null until the top-level widget has a native window.
QWindow* AccessibleRow::window() const { return list_ ? list_->window()->windowHandle() : nullptr; }

QAccessibleInterface* AccessibleRow::parent() const {
    return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
}

QString AccessibleRow::text(QAccessible::Text type) const {
    if (!isValid() || type != QAccessible::Name) return {};
    return rows_.rowText(row_, kMaxTextBytes);
}

QRect AccessibleRow::rect() const {
    if (!isValid()) return {};
    const QRect inView = rows_.rowRect(row_);
    return {rows_.rowView()->mapToGlobal(inView.topLeft()), inView.size()};
}

QAccessible::State AccessibleRow::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = isSelected();
    state.focused = list_->hasFocus() && rows_.currentRow() == row_;
    if (!rows_.rowRect(row_).intersects(rows_.rowView()->rect())) {
        state.invisible = true;
        state.offscreen = true;
    }
    return state;
}

void* AccessibleRow::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
}

bool AccessibleRow::isSelected() const { return isValid() && rows_.selectedRow() == row_; }

}  // namespace widgets
