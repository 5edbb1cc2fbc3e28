#pragma once
// An owner-drawn list of fixed-height rows on the system's list box, which
// holds no data of its own (LBS_NODATA): rows are drawn straight from the
// TStrings, only those in view and of a long line only what can be seen, so
// a million rows or a line of a hundred megabytes cost nothing to show.
#include <cstddef>
#include <cstdint>
#include <string>

#include "components/contract.hpp"
#include "accessible.hpp"
#include "components/list_geometry.hpp"
#include "components/list_keys.hpp"
#include "long_line.hpp"
#include "components/longest_line.hpp"
#include "components/recent_long_lines.hpp"
#include "components/screen_reader_text.hpp"
#include "tcontrol.hpp"
#include "tstrings.hpp"

namespace widgets {

class TCoolListBox : public TControl, private AccessibleSource {
public:
    // Where each row's text starts, in the design's pixels (96 DPI); the
    // column before it stays empty.
    static constexpr int kTextLeft = components::kTextLeft;
    // A row named to a screen reader is cut after this many bytes.
    static constexpr std::size_t kMaxNameBytes = components::kMaxNameBytes;

    // A row's height until setItemHeight, in the design's pixels.
    static constexpr int kDefaultItemHeight = 16;

    explicit TCoolListBox(ComponentOwner* owner);
    ~TCoolListBox() override;

    [[nodiscard]] TStrings& items() noexcept { return items_; }
    [[nodiscard]] const TStrings& items() const noexcept { return items_; }

    // In the design's pixels (96 DPI), drawn scaled to the form's DPI.
    void setItemHeight(int pixels);
    [[nodiscard]] int itemHeight() const noexcept { return itemHeight_; }
    void setColor(TColor background);
    void setSelColor(TColor background);
    // Shows only whole rows: the list's height is cut down to a multiple of
    // the row height.
    void setIntegralHeight(bool on);

    // The selected row, -1 for none.
    [[nodiscard]] int itemIndex() const;
    void setItemIndex(int index);
    [[nodiscard]] int topIndex() const;
    // The row the focus rectangle marks.
    [[nodiscard]] int currentRow() const;
    // A row's text as shown; a longer line is cut after `maxBytes` bytes
    // and ends in an ellipsis.
    [[nodiscard]] std::wstring rowText(std::size_t row, std::size_t maxBytes) const;
    // Puts the selected row on the clipboard, as it is shown; Ctrl+C does it.
    void copySelectedRow() const;
    // The width the horizontal scroll bar reaches: the widest line known
    // (the longest by bytes, measured when the list is shown, and every row
    // painted since) plus the empty column before the text.
    [[nodiscard]] int horizontalExtent() const;

    void setVisible(bool visible) override;
    void drawItem(const DRAWITEMSTRUCT& item) override;
    HBRUSH background(HDC dc) override;
    void command(int code) override;
    void dpiChanged() override;

private:
    static LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR data);
    void created() override;
    void applyItemHeight();
    void remeasure();
    void findLongestLine();
    [[nodiscard]] int rowPixels() const;
    [[nodiscard]] DWORD listStyle() const;
    void linesChanged();
    void syncCount();
    void moveByKey(components::ListKey key);
    void trackRows(UINT message);
    void announceFocus();
    void noteRowWidth(std::int64_t width);
    void applyHorizontalExtent();
    [[nodiscard]] bool hasHorizontalBar() const;
    void scrollSideways(int pixels);
    [[nodiscard]] LongLine& longLine(std::size_t row) const;

    // AccessibleSource
    [[nodiscard]] HWND accessibleWindow() const override { return handle(); }
    [[nodiscard]] long role(long child) const override;
    [[nodiscard]] long childCount() const override;
    [[nodiscard]] std::wstring name(long child) const override;
    [[nodiscard]] long state(long child) const override;
    [[nodiscard]] bool location(long child, RECT& where) const override;
    [[nodiscard]] long focusedChild() const override;
    [[nodiscard]] long selectedChild() const override;
    [[nodiscard]] long childAt(POINT screen) const override;

    TStrings items_{[this] { linesChanged(); }};
    int itemHeight_ = kDefaultItemHeight;
    TColor color_ = RGB(255, 255, 255);
    TColor selColor_ = RGB(0, 0, 128);
    HBRUSH backgroundBrush_ = nullptr;
    bool integralHeight_ = false;
    bool countStale_ = false;
    bool shown_ = true;  // as created; changed only through setVisible
    int lastCaret_ = -1;
    int lastSelected_ = -1;
    // The horizontal extent comes from the widest line known: the longest by
    // bytes, measured once, and every row painted so far.
    components::LongestLine longest_;
    bool longestMeasured_ = false;
    std::int64_t widestText_ = 0;
    bool extentPending_ = false;
    int extentSent_ = -1;
    // Lines too long to decode whole on every paint, most recently used first.
    mutable components::RecentLongLines<LongLine, components::kLongLinesKept> longLines_;
    AccessibleObject accessible_{*this};
};

// What the form needs of it: components/contract.hpp.
static_assert(components::ListBoxLike<TCoolListBox>);

}  // namespace widgets
