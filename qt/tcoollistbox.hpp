#pragma once
// An owner-drawn list of fixed-height rows. It keeps no object per line:
// rows are painted straight from its TStrings, only those in view, so it
// stays instant with millions of lines.
#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>
#include <cstddef>
#include <optional>

#include "components/contract.hpp"
#include "accessible_list.hpp"
#include "glyph_advances.hpp"
#include "components/list_geometry.hpp"
#include "long_line.hpp"
#include "components/longest_line.hpp"
#include "components/recent_long_lines.hpp"
#include "tstrings.hpp"

class QPainter;

namespace widgets {

class TCoolListBox final : public QAbstractScrollArea, private AccessibleRows {
    Q_OBJECT
    Q_PROPERTY(int itemHeight READ itemHeight WRITE setItemHeight)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QColor selColor READ selColor WRITE setSelColor)
    Q_PROPERTY(bool integralHeight READ integralHeight WRITE setIntegralHeight)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged)
    Q_PROPERTY(Align align READ align WRITE setAlign)
    // A .ui file can only give point sizes; the form is laid out in pixels.
    Q_PROPERTY(int fontPixelHeight READ fontPixelHeight WRITE setFontPixelHeight)

public:
    enum Align { alNone, alClient };
    Q_ENUM(Align)

    // Where each row's text starts; the column before it stays empty.
    static constexpr int kTextLeft = components::kTextLeft;

    explicit TCoolListBox(QWidget* parent = nullptr);

    [[nodiscard]] TStrings& items() noexcept { return items_; }
    [[nodiscard]] const TStrings& items() const noexcept { return items_; }

    [[nodiscard]] int itemHeight() const noexcept { return itemHeight_; }
    void setItemHeight(int pixels);
    [[nodiscard]] QColor color() const { return color_; }
    void setColor(const QColor& background);
    [[nodiscard]] QColor selColor() const { return selColor_; }
    void setSelColor(const QColor& background);
    [[nodiscard]] bool integralHeight() const noexcept { return integralHeight_; }
    void setIntegralHeight(bool on);
    // The selected row, -1 for none. Selecting a row also scrolls it into view.
    [[nodiscard]] int itemIndex() const noexcept { return itemIndex_; }
    void setItemIndex(int index);
    [[nodiscard]] Align align() const noexcept { return align_; }
    void setAlign(Align align);
    [[nodiscard]] int fontPixelHeight() const;
    void setFontPixelHeight(int pixels);

    // The first row in view.
    [[nodiscard]] int topIndex() const;
    // The row at a point of the viewport, -1 if there is none.
    [[nodiscard]] int itemAt(QPoint viewportPos) const;
    // A row's rectangle in viewport coordinates (it may lie outside the view).
    [[nodiscard]] QRect itemRect(int row) const;
    [[nodiscard]] int rowCount() const noexcept override;
    // The row the keyboard works on and the focus rectangle marks: the
    // selected one, or the first row while none has been selected. -1 when empty.
    [[nodiscard]] int currentRow() const noexcept override;
    // A row's text as shown; a longer line is cut after `maxBytes` bytes
    // and ends in an ellipsis.
    [[nodiscard]] QString rowText(int row, std::size_t maxBytes) const override;

    // The colours text is drawn in: the palette's, unless they would be hard
    // to read on the list's own background or selection colour.
    [[nodiscard]] QColor textColor() const;
    [[nodiscard]] QColor selectedTextColor() const;

signals:
    void itemIndexChanged(int index);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    [[nodiscard]] static QAccessibleInterface* accessibleOf(TCoolListBox* list);
    // AccessibleRows, besides the rows' count, text and current row above
    [[nodiscard]] int selectedRow() const override { return itemIndex(); }
    void selectRow(int row) override { setItemIndex(row); }
    [[nodiscard]] QWidget* rowView() const override { return viewport(); }
    [[nodiscard]] QRect rowRect(int row) const override { return itemRect(row); }
    [[nodiscard]] int rowAt(QPoint inView) const override { return itemAt(inView); }

    void linesChanged();
    void copySelectedRow() const;
    void paintRow(QPainter& painter, int row, int y, double textLeft, bool& widened);
    [[nodiscard]] LongLine& longLine(std::size_t row) const;
    [[nodiscard]] GlyphAdvances& advances() const;
    void forgetMeasurements();
    void notifyAccessibleRowChange(int row, bool selected);
    void notifyAccessibleRowsReset();
    void ensureScrollRange();
    void findLongestLine();
    void updateHorizontalRange();
    [[nodiscard]] int wholeRowsInView() const;
    void scrollIntoView(int row);
    [[nodiscard]] int integralHeightFor(int available) const;
    void applyIntegralHeight();
    void cutFromTheRoomGiven();
    void noteRoomGiven();
    void watchParent();
    void fitToParent();

    TStrings items_{[this] { linesChanged(); }};
    int itemHeight_ = 16;
    QColor color_{Qt::white};
    QColor selColor_;
    bool integralHeight_ = false;
    int roomHeight_ = 0;   // the height the box was given, before whole rows
    int cutHeight_ = -1;   // the height whole rows last made of it
    int itemIndex_ = -1;
    int currentRow_ = -1;  // the row with the focus rectangle
    Align align_ = alNone;
    QPointer<QWidget> watchedParent_;
    int wheelRemainder_ = 0;  // wheel movement short of a whole notch, kept for the next event

    // The scroll range follows the lines lazily: adding a line only marks it.
    bool rangeStale_ = true;
    bool updatePending_ = false;
    std::size_t rangeCount_ = 0;  // line count the range was computed for

    // The horizontal range comes from the widest line known: the longest by
    // bytes, measured once, and every line painted so far.
    components::LongestLine longest_;
    bool longestMeasured_ = false;
    double widestText_ = 0;

    // Lines too long to lay out on every paint, most recently used first,
    // and the character advances of the font they are measured in.
    mutable components::RecentLongLines<LongLine, components::kLongLinesKept> longLines_;
    mutable std::optional<GlyphAdvances> advances_;
};

// What the form needs of it: components/contract.hpp.
static_assert(components::ListBoxLike<TCoolListBox>);

}  // namespace widgets
