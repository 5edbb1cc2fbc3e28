#include "tcoollistbox.hpp"

#include <algorithm>
#include <commctrl.h>
#include <limits>
#include <optional>

#include "app_messages.hpp"
#include "clipboard.hpp"
#include "dpi.hpp"
#include "components/list_keys.hpp"
#include "components/readable_text.hpp"
#include "text.hpp"

namespace widgets {

namespace {

constexpr UINT_PTR kSubclassId = 1;
using components::kWholeLineBytes;
using components::kWidestScrollable;
// Left and Right move the view by this many pixels.
constexpr int kSidewaysStep = 24;

// The theme's text colour where it reads on `background`, else black or white:
// a high-contrast or dark theme's white text would not read on silver.
COLORREF readableOn(COLORREF text, COLORREF background) {
    const auto rgb = [](COLORREF c) {
        return components::Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
    };
    const components::Rgb chosen = components::readableOn(rgb(text), rgb(background));
    return RGB(chosen.red, chosen.green, chosen.blue);
}

// The list's font selected into a DC of its own, for measuring.
class MeasuringDc {
public:
    explicit MeasuringDc(HWND window) : window_(window), dc_(GetDC(window)) {
        old_ = SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    }
    ~MeasuringDc() {
        SelectObject(dc_, old_);
        ReleaseDC(window_, dc_);
    }
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;
    [[nodiscard]] HDC get() const noexcept { return dc_; }

private:
    HWND window_;
    HDC dc_;
    HGDIOBJ old_;
};

std::optional<components::ListKey> listKey(WPARAM key) {
    switch (key) {
    case VK_UP: return components::ListKey::Up;
    case VK_DOWN: return components::ListKey::Down;
    case VK_PRIOR: return components::ListKey::PageUp;
    case VK_NEXT: return components::ListKey::PageDown;
    case VK_HOME: return components::ListKey::Home;
    case VK_END: return components::ListKey::End;
    default: return std::nullopt;
    }
}

}  // namespace

TCoolListBox::TCoolListBox(ComponentOwner* owner)
    : TControl(owner, L"LISTBOX",
               WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_NODATA |
                   LBS_NOTIFY | LBS_NOINTEGRALHEIGHT) {
    backgroundBrush_ = CreateSolidBrush(color_);
    created();
}

TCoolListBox::~TCoolListBox() {
    accessible_.disconnect();
    RemoveWindowSubclass(handle(), &TCoolListBox::subclassProc, kSubclassId);
    if (backgroundBrush_) DeleteObject(backgroundBrush_);
}

DWORD TCoolListBox::listStyle() const {
    DWORD style = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_NOTIFY;
    if (!integralHeight_) style |= LBS_NOINTEGRALHEIGHT;
    return style;
}

void TCoolListBox::created() {
    SetWindowSubclass(handle(), &TCoolListBox::subclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    applyItemHeight();
    countStale_ = true;
    widestText_ = 0;  // a new window has no extent yet
    longestMeasured_ = false;
    extentSent_ = -1;
    if (isVisible()) syncCount();
}

void TCoolListBox::setItemHeight(int pixels) {
    itemHeight_ = pixels;
    applyItemHeight();
}

int TCoolListBox::rowPixels() const { return dpi::scaled(itemHeight_, dpi()); }

void TCoolListBox::applyItemHeight() { SendMessageW(handle(), LB_SETITEMHEIGHT, 0, rowPixels()); }

void TCoolListBox::dpiChanged() {
    applyItemHeight();
    TControl::dpiChanged();
    if (shown_) remeasure();  // the text's width changed with its font
}

void TCoolListBox::setColor(TColor background) {
    color_ = background;
    if (backgroundBrush_) DeleteObject(backgroundBrush_);
    backgroundBrush_ = CreateSolidBrush(color_);
    InvalidateRect(handle(), nullptr, TRUE);
}

void TCoolListBox::setSelColor(TColor background) {
    selColor_ = background;
    InvalidateRect(handle(), nullptr, TRUE);
}

void TCoolListBox::setIntegralHeight(bool on) {
    if (on == integralHeight_) return;
    integralHeight_ = on;
    // The list box reads this style only when it is created.
    recreate(listStyle() & ~WS_VISIBLE, 0);
}

int TCoolListBox::itemIndex() const { return int(SendMessageW(handle(), LB_GETCURSEL, 0, 0)); }
void TCoolListBox::setItemIndex(int index) {
    syncCount();
    SendMessageW(handle(), LB_SETCURSEL, WPARAM(index), 0);
    trackRows(0);
}
int TCoolListBox::topIndex() const { return int(SendMessageW(handle(), LB_GETTOPINDEX, 0, 0)); }
int TCoolListBox::currentRow() const {
    if (items_.count() == 0) return -1;
    return int(SendMessageW(handle(), LB_GETCARETINDEX, 0, 0));
}

void TCoolListBox::linesChanged() {
    // Anything but one appended line may have put other bytes where known ones were.
    if (longest_.noteChange(items_.count())) longLines_.clear();
    // A run adds lines to a hidden list by the million: it learns the count
    // when it is shown. Whether it is shown is our own note, not the
    // window's style: asking the system once a line costs a quarter of a
    // second per million lines under Wine.
    countStale_ = true;
    if (shown_) syncCount();
}

void TCoolListBox::syncCount() {
    if (!countStale_) return;
    countStale_ = false;
    SendMessageW(handle(), LB_SETCOUNT, items_.count(), 0);
    lastCaret_ = lastSelected_ = -1;
    findLongestLine();
}

void TCoolListBox::remeasure() {
    // Every width known was in the old font.
    longLines_.clear();
    widestText_ = 0;
    longestMeasured_ = false;
    extentSent_ = -1;
    findLongestLine();
}

void TCoolListBox::findLongestLine() {
    // Lines are mostly appended, so only the new ones are read.
    switch (longest_.scan(items_.lines())) {
    case components::LongestLine::Scan::Restarted:
        longLines_.clear();
        widestText_ = 0;
        longestMeasured_ = false;
        break;
    case components::LongestLine::Scan::Longer: longestMeasured_ = false; break;
    case components::LongestLine::Scan::Unchanged: break;
    }
    if (!longestMeasured_ && longest_.found()) {
        // Measuring every line would cost seconds for a million of them.
        const MeasuringDc dc(handle());
        const std::string_view line = longest_.line();
        std::int64_t width = 0;
        if (line.size() <= kWholeLineBytes) {
            const std::wstring text = displayText(line, items_.lines().encoding());
            SIZE size{};
            GetTextExtentPoint32W(dc.get(), text.c_str(), int(text.size()), &size);
            width = size.cx;
        } else {
            width = longLine(longest_.row()).width(dc.get());
        }
        widestText_ = std::max(widestText_, width);
        longestMeasured_ = true;
    }
    applyHorizontalExtent();
}

int TCoolListBox::horizontalExtent() const {
    return int(components::scrollableWidth(double(widestText_), dpi::scaled(kTextLeft, dpi()),
                                           dpi::scaled(components::kRightMargin, dpi())));
}

void TCoolListBox::applyHorizontalExtent() {
    extentPending_ = false;
    // Where every line fits, the list has no horizontal scroll bar at all:
    // an extent of 0 takes it away (the list box keeps a set one showing).
    RECT client;
    GetClientRect(handle(), &client);
    const bool barShown = hasHorizontalBar();
    const int available = client.right;
    const int extent = horizontalExtent() > available ? horizontalExtent() : 0;
    if (extent == extentSent_ && !(extent == 0 && barShown)) return;
    extentSent_ = extent;
    SendMessageW(handle(), LB_SETHORIZONTALEXTENT, WPARAM(extent), 0);
    if (extent == 0) ShowScrollBar(handle(), SB_HORZ, FALSE);
    // The list box cuts itself to whole rows of the client it has when the
    // bar comes or goes, which that cut had already shortened: cut from the
    // room it was given instead, or a row more may be lost under it.
    if (integralHeight_ && hasHorizontalBar() != barShown) placeAgain();
}

bool TCoolListBox::hasHorizontalBar() const { return GetWindowLongW(handle(), GWL_STYLE) & WS_HSCROLL; }

void TCoolListBox::noteRowWidth(std::int64_t width) {
    if (width <= widestText_) return;
    widestText_ = width;
    if (!extentPending_) {
        extentPending_ = true;
        // Posted: scroll bars are not changed in the middle of a paint.
        PostMessageW(handle(), kWidenExtent, 0, 0);
    }
}

void TCoolListBox::scrollSideways(int pixels) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    if (!GetScrollInfo(handle(), SB_HORZ, &info)) return;
    info.nPos = int(std::clamp<std::int64_t>(std::int64_t(info.nPos) + pixels, 0, kWidestScrollable));
    SetScrollInfo(handle(), SB_HORZ, &info, FALSE);
    // The list box takes a tracked position as 32 bits, where a thumb
    // position would be cut to 16; outside a drag it is the position set.
    SendMessageW(handle(), WM_HSCROLL, SB_THUMBTRACK, 0);
}

LongLine& TCoolListBox::longLine(std::size_t row) const {
    return longLines_.of(items_[row], items_.lines().encoding());
}

void TCoolListBox::copySelectedRow() const {
    const int row = itemIndex();
    if (row < 0 || std::size_t(row) >= items_.count()) return;
    clipboard::setText(handle(), items_.displayText(std::size_t(row)));
}

void TCoolListBox::setVisible(bool visible) {
    shown_ = visible;
    if (visible) syncCount();
    TControl::setVisible(visible);
}

void TCoolListBox::command(int code) {
    if (code == LBN_SELCHANGE) trackRows(0);
}

std::wstring TCoolListBox::rowText(std::size_t row, std::size_t maxBytes) const {
    const std::string_view line = items_[row];
    if (line.size() <= maxBytes) return displayText(line, items_.lines().encoding());
    const LineDecoding decoding = components::decodingOf(line, items_.lines().encoding());
    const auto end = [decoding](std::string_view bytes, std::size_t from, std::size_t most) {
        return pieceEnd(bytes, from, most, decoding);
    };
    const components::ShownBytes shown = components::bytesShown(line, maxBytes, end);
    return displayPiece(shown.bytes, decoding) + wchar_t(components::kEllipsis);
}

void TCoolListBox::drawItem(const DRAWITEMSTRUCT& item) {
    const HDC dc = item.hDC;
    RECT r = item.rcItem;
    if (item.itemID == UINT(-1) || item.itemID >= items_.count()) {
        // An empty list still shows where the focus is.
        if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
        return;
    }
    if (item.itemAction == ODA_FOCUS) {
        DrawFocusRect(dc, &r);
        return;
    }
    const bool selected = item.itemState & ODS_SELECTED;
    const HBRUSH brush = CreateSolidBrush(selected ? selColor_ : color_);
    FillRect(dc, &r, brush);
    DeleteObject(brush);

    const HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(handle(), WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, selected ? readableOn(GetSysColor(COLOR_HIGHLIGHTTEXT), selColor_)
                              : readableOn(GetSysColor(COLOR_WINDOWTEXT), color_));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    const int y = r.top + (r.bottom - r.top - metrics.tmHeight) / 2;
    // The row's rectangle is in the list box's scrolled coordinates; what is
    // in view is the DC's clip box.
    const int textX = r.left + dpi::scaled(kTextLeft, dpi());
    RECT clip{};
    GetClipBox(dc, &clip);
    RECT textClip{std::max<LONG>(textX, clip.left), r.top, std::min(r.right, clip.right), r.bottom};
    const std::string_view line = items_[item.itemID];
    if (line.size() <= kWholeLineBytes) {
        const std::wstring text = displayText(line, items_.lines().encoding());
        ExtTextOutW(dc, textX, y, ETO_CLIPPED, &textClip, text.c_str(), UINT(text.size()), nullptr);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
        noteRowWidth(size.cx);
    } else {
        // Only the blocks in view are decoded and drawn, so a line of any
        // length costs the same as a short one once measured.
        LongLine& whole = longLine(item.itemID);
        const LongLine::Piece piece = whole.pieceCovering(dc, clip.left - textX, clip.right - textX);
        const std::int64_t pieceX = textX + piece.x;
        if (pieceX < std::numeric_limits<int>::max() && !piece.text.empty())
            ExtTextOutW(dc, int(pieceX), y, ETO_CLIPPED, &textClip, piece.text.c_str(), UINT(piece.text.size()),
                        nullptr);
        noteRowWidth(whole.width(dc));
    }
    SelectObject(dc, oldFont);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
}

HBRUSH TCoolListBox::background(HDC) { return backgroundBrush_; }

LRESULT CALLBACK TCoolListBox::subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR data) {
    auto* list = reinterpret_cast<TCoolListBox*>(data);
    switch (message) {
    case WM_VSCROLL:
        // The thumb's position as 32 bits: the list box itself reads the
        // message's 16, and a drag past row 65,535 would land short.
        if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            if (GetScrollInfo(window, SB_VERT, &info)) {
                SendMessageW(window, LB_SETTOPINDEX, WPARAM(info.nTrackPos), 0);
                return 0;
            }
        }
        break;
    case WM_HSCROLL:
        // As above: the list box takes the tracked position, in 32 bits.
        if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION)
            return DefSubclassProc(window, message, SB_THUMBTRACK, lParam);
        break;
    case kWidenExtent:
        list->applyHorizontalExtent();
        return 0;
    case WM_SIZE: {
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        list->applyHorizontalExtent();
        return result;
    }
    case WM_GETOBJECT:
        if (AccessibleObject::asksForClient(lParam)) return list->accessible_.answer(wParam);
        break;
    case WM_KEYDOWN:
        if (wParam == 'C' && GetKeyState(VK_CONTROL) < 0) {
            list->copySelectedRow();
            return 0;
        }
        if (wParam == VK_LEFT || wParam == VK_RIGHT) {
            // Sideways only; the list box would take them for Up and Down.
            if (list->horizontalExtent() > 0)
                list->scrollSideways(wParam == VK_LEFT ? -kSidewaysStep : kSidewaysStep);
            return 0;
        }
        if (const auto key = listKey(wParam)) {
            list->moveByKey(*key);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_SETFOCUS: {
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        list->trackRows(message);
        return result;
    }
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// The list box, with nothing selected, spends the first key of any kind on
// selecting the row with the focus rectangle (so End after Tab selected the
// first row): the keys move the selection by the rule both front ends share.
void TCoolListBox::moveByKey(components::ListKey key) {
    syncCount();
    RECT client;
    GetClientRect(handle(), &client);
    const int wholeRows = client.bottom / std::max(1, rowPixels());
    const int to = components::rowAfterKey(key, itemIndex(), int(std::min<std::size_t>(items_.count(), 0x7FFFFFFF)),
                                           wholeRows);
    if (to < 0) return;
    // Scrolls the row fully into view, as the list box's own keys do.
    SendMessageW(handle(), LB_SETCURSEL, WPARAM(to), 0);
    trackRows(WM_KEYDOWN);
}

void TCoolListBox::trackRows(UINT message) {
    const int caret = currentRow();
    const int selected = itemIndex();
    const bool focused = GetFocus() == handle();
    if (selected != lastSelected_ && selected >= 0)
        AccessibleObject::notify(handle(), EVENT_OBJECT_SELECTION, selected + 1);
    if (focused && (caret != lastCaret_ || message == WM_SETFOCUS)) announceFocus();
    lastCaret_ = caret;
    lastSelected_ = selected;
}

void TCoolListBox::announceFocus() {
    const int caret = currentRow();
    AccessibleObject::notify(handle(), EVENT_OBJECT_FOCUS, caret >= 0 ? caret + 1 : CHILDID_SELF);
}

long TCoolListBox::role(long child) const { return child == CHILDID_SELF ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_LISTITEM; }

long TCoolListBox::childCount() const { return long(std::min<std::size_t>(items_.count(), 0x7FFFFFFF)); }

std::wstring TCoolListBox::name(long child) const {
    if (child == CHILDID_SELF) return {};
    return rowText(std::size_t(child - 1), kMaxNameBytes);
}

long TCoolListBox::state(long child) const {
    if (child == CHILDID_SELF) {
        long s = STATE_SYSTEM_FOCUSABLE;
        if (GetFocus() == handle()) s |= STATE_SYSTEM_FOCUSED;
        if (!isVisible()) s |= STATE_SYSTEM_INVISIBLE;
        return s;
    }
    long s = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_READONLY;
    const int row = int(child - 1);
    if (row == itemIndex()) s |= STATE_SYSTEM_SELECTED;
    if (row == currentRow() && GetFocus() == handle()) s |= STATE_SYSTEM_FOCUSED;
    RECT where;
    if (!location(child, where)) s |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
    return s;
}

bool TCoolListBox::location(long child, RECT& where) const {
    if (child == CHILDID_SELF) return AccessibleSource::location(child, where);
    RECT row;
    if (SendMessageW(handle(), LB_GETITEMRECT, WPARAM(child - 1), reinterpret_cast<LPARAM>(&row)) == LB_ERR)
        return false;
    RECT client;
    GetClientRect(handle(), &client);
    if (row.bottom <= 0 || row.top >= client.bottom) return false;  // scrolled out of view
    MapWindowPoints(handle(), nullptr, reinterpret_cast<POINT*>(&row), 2);
    where = row;
    return true;
}

long TCoolListBox::focusedChild() const {
    if (GetFocus() != handle()) return -1;
    const int caret = currentRow();
    return caret >= 0 ? caret + 1 : CHILDID_SELF;
}

long TCoolListBox::selectedChild() const {
    const int selected = itemIndex();
    return selected >= 0 ? selected + 1 : -1;
}

long TCoolListBox::childAt(POINT screen) const {
    POINT p = screen;
    ScreenToClient(handle(), &p);
    const LRESULT hit = SendMessageW(handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
    if (HIWORD(hit)) return CHILDID_SELF;  // outside every row
    // LB_ITEMFROMPOINT answers 16 bits: the row from the top index instead.
    const int row = topIndex() + p.y / std::max(1, rowPixels());
    return row < int(items_.count()) ? row + 1 : CHILDID_SELF;
}

}  // namespace widgets
