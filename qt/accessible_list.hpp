#pragma once
// The result list as assistive technology sees it: a list with one item per
// line. Items are made when someone asks for them, so a list of millions of
// lines costs nothing until then.
#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstddef>

#include "components/screen_reader_text.hpp"

namespace widgets {

// What a list shows a screen reader of itself. Rows are numbered from 0;
// -1 stands for none.
class AccessibleRows {
public:
    virtual ~AccessibleRows() = default;
    [[nodiscard]] virtual int rowCount() const = 0;
    // A row's text as shown, cut after `maxBytes` bytes with an ellipsis.
    [[nodiscard]] virtual QString rowText(int row, std::size_t maxBytes) const = 0;
    // The row the keyboard works on.
    [[nodiscard]] virtual int currentRow() const = 0;
    [[nodiscard]] virtual int selectedRow() const = 0;
    virtual void selectRow(int row) = 0;
    // The widget the rows are drawn in; rectangles and points are in its
    // coordinates.
    [[nodiscard]] virtual QWidget* rowView() const = 0;
    [[nodiscard]] virtual QRect rowRect(int row) const = 0;
    [[nodiscard]] virtual int rowAt(QPoint inView) const = 0;
};

class AccessibleList : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    // `rows` is `list` seen as rows; both go together.
    AccessibleList(QWidget* list, AccessibleRows& rows);
    ~AccessibleList() override;

    void* interface_cast(QAccessible::InterfaceType type) override;
    [[nodiscard]] int childCount() const override;
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override;
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override;
    [[nodiscard]] QAccessibleInterface* focusChild() const override;

    // One column; a row is a line.
    [[nodiscard]] QAccessibleInterface* caption() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* summary() const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* cellAt(int row, int column) const override;
    [[nodiscard]] int selectedCellCount() const override;
    [[nodiscard]] QList<QAccessibleInterface*> selectedCells() const override;
    [[nodiscard]] QString columnDescription(int) const override { return {}; }
    [[nodiscard]] QString rowDescription(int) const override { return {}; }
    // Selection is reported by rows alone: with the only line of a list selected,
    // selectedRowCount() is 1 and this stays 0.
    [[nodiscard]] int selectedColumnCount() const override { return 0; }
    [[nodiscard]] int selectedRowCount() const override;
    [[nodiscard]] int columnCount() const override { return 1; }
    [[nodiscard]] int rowCount() const override;
    [[nodiscard]] QList<int> selectedColumns() const override { return {}; }
    [[nodiscard]] QList<int> selectedRows() const override;
    [[nodiscard]] bool isColumnSelected(int) const override { return false; }
    [[nodiscard]] bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    [[nodiscard]] AccessibleRows& rows() const { return rows_; }
    void forgetRows();

    AccessibleRows& rows_;

    mutable QHash<int, QAccessible::Id> madeRows_;
};

class AccessibleRow : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // A screen reader gets this much of a line at most; the rest of a
    // megabyte line would only clog the bus.
    static constexpr std::size_t kMaxTextBytes = components::kMaxNameBytes;

    AccessibleRow(QWidget* list, AccessibleRows& rows, int row);

    [[nodiscard]] bool isValid() const override;
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override;
    [[nodiscard]] QAccessibleInterface* parent() const override;
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override;
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }
    [[nodiscard]] QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    [[nodiscard]] bool isSelected() const override;
    [[nodiscard]] QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    [[nodiscard]] QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    [[nodiscard]] int columnIndex() const override { return 0; }
    // Not checked against the list: a void row still answers with its old index.
    [[nodiscard]] int rowIndex() const override { return row_; }
    [[nodiscard]] int columnExtent() const override { return 1; }
    [[nodiscard]] int rowExtent() const override { return 1; }
    // The list object is both parent and table; nullptr once the widget is gone.
    [[nodiscard]] QAccessibleInterface* table() const override { return parent(); }

private:
    // The rows while their list lives, else null.
    [[nodiscard]] AccessibleRows* rows() const { return list_ ? &rows_ : nullptr; }

    QPointer<QWidget> list_;
    AccessibleRows& rows_;
    // Zero-based and fixed for the object's life; lines appended to the list leave it right.
    int row_;
};

}  // namespace widgets
