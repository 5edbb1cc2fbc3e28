/*
 * Presents the list box and its lines to assistive technology, with the widget as the source of
 * counts, selection and text. child() makes a row object on first request, registers it with Qt
 * and remembers its id; the cell, focus and hit-test lookups go through it. forgetRows() deletes
 * these objects again, on a model change or when the list's own interface goes. Selection follows
 * itemIndex() and focus follows currentRow(), so the two can name different lines.
 */
#include "accessible_list.hpp"

#include <QWidget>

#include "tcoollistbox.hpp"

namespace widgets {

AccessibleList::AccessibleList(TCoolListBox* list) : QAccessibleWidget(list, QAccessible::List) {}

// Registered rows belong to Qt's registry and would otherwise outlive this object.
AccessibleList::~AccessibleList() { forgetRows(); }

TCoolListBox* AccessibleList::list() const { return static_cast<TCoolListBox*>(widget()); }

void* AccessibleList::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int AccessibleList::childCount() const { return list()->rowCount(); }

QAccessibleInterface* AccessibleList::child(int index) const {
    if (index < 0 || index >= list()->rowCount()) return nullptr;
    // A row asked for twice is the same object with the same id, until forgetRows().
    const auto known = rows_.constFind(index);
    if (known != rows_.cend()) return QAccessible::accessibleInterface(*known);
    auto* row = new AccessibleRow(list(), index);
    // Registering hands ownership to Qt; the id is what finds and deletes the row later.
    rows_.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

int AccessibleList::indexOfChild(const QAccessibleInterface* child) const {
    // The parent comparison works because Qt caches one interface per widget. It and the role are
    // checked before the downcast below, which has no check of its own.
    if (!child || child->parent() != this || child->role() != QAccessible::ListItem) return -1;
    return static_cast<const AccessibleRow*>(child)->rowIndex();
}

QAccessibleInterface* AccessibleList::childAt(int x, int y) const {
    const QPoint inView = list()->viewport()->mapFromGlobal(QPoint(x, y));
    // child() turns an index outside the list into nullptr.
    return child(list()->itemAt(inView));
}

QAccessibleInterface* AccessibleList::focusChild() const {
    return list()->hasFocus() ? child(list()->currentRow()) : nullptr;
}

QAccessibleInterface* AccessibleList::cellAt(int row, int column) const { return column == 0 ? child(row) : nullptr; }

int AccessibleList::selectedCellCount() const { return list()->itemIndex() >= 0 ? 1 : 0; }

QList<QAccessibleInterface*> AccessibleList::selectedCells() const {
    if (list()->itemIndex() < 0) return {};
    return {child(list()->itemIndex())};
}

int AccessibleList::selectedRowCount() const { return selectedCellCount(); }

int AccessibleList::rowCount() const { return list()->rowCount(); }

QList<int> AccessibleList::selectedRows() const {
    if (list()->itemIndex() < 0) return {};
    return {list()->itemIndex()};
}

// Without the test for row >= 0, a query for -1 would count as selected while itemIndex() is -1.
bool AccessibleList::isRowSelected(int row) const { return row >= 0 && row == list()->itemIndex(); }

bool AccessibleList::selectRow(int row) {
    if (row < 0 || row >= list()->rowCount()) return false;
    list()->setItemIndex(row);
    return true;
}

bool AccessibleList::unselectRow(int row) {
    if (!isRowSelected(row)) return false;
    // A negative index is what the selection queries here read as nothing selected.
    list()->setItemIndex(-1);
    return true;
}

void AccessibleList::modelChange(QAccessibleTableModelChangeEvent*) {
    // Rows only change wholesale (lines appended do not move any), so every
    // kind of change makes the rows handed out so far void.
    forgetRows();
}

void AccessibleList::forgetRows() {
    for (const QAccessible::Id id : std::as_const(rows_)) QAccessible::deleteAccessibleInterface(id);
    // Ids kept past the deletion would make child() look up rows that are gone.
    rows_.clear();
}

AccessibleRow::AccessibleRow(TCoolListBox* list, int row) : list_(list), row_(row) {}

// list_ turns null when the widget is destroyed; a row past the end of a list that shrank is void
// too.
bool AccessibleRow::isValid() const { return list_ && row_ < list_->rowCount(); }

// windowHandle() is null until the top-level widget has a native window.
QWindow* AccessibleRow::window() const { return list_ ? list_->window()->windowHandle() : nullptr; }

QAccessibleInterface* AccessibleRow::parent() const {
    return list_ ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
}

QString AccessibleRow::text(QAccessible::Text type) const {
    if (!isValid() || type != QAccessible::Name) return {};
    return list_->rowText(row_, kMaxTextBytes);
}

QRect AccessibleRow::rect() const {
    if (!isValid()) return {};
    const QRect inView = list_->itemRect(row_);
    return {list_->viewport()->mapToGlobal(inView.topLeft()), inView.size()};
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
    state.focused = list_->hasFocus() && list_->currentRow() == row_;
    // A line scrolled out of view still exists and can be selected, so it is flagged as offscreen,
    // not as invalid.
    if (!list_->itemRect(row_).intersects(list_->viewport()->rect())) {
        state.invisible = true;
        state.offscreen = true;
    }
    return state;
}

void* AccessibleRow::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
}

bool AccessibleRow::isSelected() const { return isValid() && list_->itemIndex() == row_; }

}  // namespace widgets
