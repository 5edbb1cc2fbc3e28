// The controls drawn by the layer: the gauge's pixels and repaints, the
// result list with a million rows and a line of a hundred megabytes, and
// what each tells a screen reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../list_lines.hpp"
#include "accessible.hpp"
#include "components/list_geometry.hpp"
#include "test_support.hpp"
#include "tcoollistbox.hpp"
#include "tedit.hpp"
#include "tfinddialog.hpp"
#include "tform.hpp"
#include "tgauge.hpp"

#include <commctrl.h>
#include <oleacc.h>

using namespace testing_windows;
using orbelin::testing::addLine;

namespace {

constexpr COLORREF kBar = RGB(68, 68, 138);
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kBlack = RGB(0, 0, 0);

COLORREF inverse(COLORREF c) { return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)); }

// Counts the paints a window receives, as they arrive, from outside it.
class PaintCounter {
public:
    explicit PaintCounter(HWND window) : window_(window) {
        SetWindowSubclass(window_, &PaintCounter::proc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~PaintCounter() { RemoveWindowSubclass(window_, &PaintCounter::proc, 1); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;
    [[nodiscard]] int count() const { return count_; }

private:
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
        if (message == WM_PAINT) ++reinterpret_cast<PaintCounter*>(self)->count_;
        return DefSubclassProc(window, message, wParam, lParam);
    }

    HWND window_;
    int count_ = 0;
};

struct Widgets : ::testing::Test {
    Widgets() {
        form = std::make_unique<widgets::TForm>();
        form->setOuterWidth(550);
        form->setOuterHeight(400);
        form->setFontFamily("Verdana");
        form->setFontPixelHeight(11);
    }
    std::unique_ptr<widgets::TForm> form;
};

// The gauge as the form describes it.
struct GaugeTest : Widgets {
    GaugeTest() {
        gauge = new widgets::TGauge(form.get());
        gauge->setGeometry(56, 0, 289, 22);
        gauge->setFontFamily("Verdana");
        gauge->setFontPixelHeight(11);
        gauge->setForeColor(kBar);
        gauge->setBackColor(kSilver);
        form->show();
        pump();
    }
    // The gauge's pixels as it paints them.
    std::vector<COLORREF> pixels() {
        const HDC screen = GetDC(nullptr);
        const HDC dc = CreateCompatibleDC(screen);
        const HBITMAP image = CreateCompatibleBitmap(screen, 289, 22);
        const HGDIOBJ old = SelectObject(dc, image);
        SendMessageW(gauge->handle(), WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT);
        std::vector<COLORREF> out(289 * 22);
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 289; ++x) out[y * 289 + x] = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteObject(image);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return out;
    }
    widgets::TGauge* gauge;
};

TEST_F(GaugeTest, PixelsAtSeveralPercentages) {
    for (const int percent : {0, 1, 50, 57, 99, 100}) {
        SCOPED_TRACE(percent);
        gauge->setMaxValue(100);
        gauge->setProgress(percent);
        const auto p = pixels();
        auto at = [&](int x, int y) { return p[y * 289 + x]; };
        // The 1-pixel black border.
        for (int x = 0; x < 289; ++x) {
            EXPECT_EQ(at(x, 0), kBlack);
            EXPECT_EQ(at(x, 21), kBlack);
        }
        for (int y = 0; y < 22; ++y) {
            EXPECT_EQ(at(0, y), kBlack);
            EXPECT_EQ(at(288, y), kBlack);
        }
        // The bar ends before x = floor(288 * P / 100); row 2 is clear of the text.
        const int barEnd = 288 * percent / 100;
        for (int x = 1; x < 288; ++x) EXPECT_EQ(at(x, 2), x < barEnd ? kBar : kSilver) << "x = " << x;
        // The text is the inverse of what lies beneath it, and nothing else.
        int textPixels = 0;
        for (int y = 1; y < 21; ++y) {
            for (int x = 1; x < 288; ++x) {
                const COLORREF beneath = x < barEnd ? kBar : kSilver;
                if (at(x, y) == beneath) continue;
                EXPECT_EQ(at(x, y), inverse(beneath)) << x << "," << y;
                ++textPixels;
            }
        }
        EXPECT_GT(textPixels, 20) << "the text is drawn";
        EXPECT_EQ(gauge->text(), std::to_wstring(percent) + L"%");
    }
}

// The find dialog holds its marker to the shared limit of a find text.
TEST_F(Widgets, FindDialogHoldsAtMost255Characters) {
    auto* f1 = new widgets::TFindDialog(form.get());  // the form owns it
    f1->setFindText("{");
    EXPECT_EQ(f1->findBytes(), "{");
    f1->setFindText(std::string(300, 'x'));
    EXPECT_EQ(f1->findText().size(), 255u);
}

TEST_F(GaugeTest, TextStraddlingTheBarEndInvertsBothSides) {
    gauge->setMaxValue(2);
    gauge->setProgress(1);  // 50%: the text's middle sits on the bar's end
    const auto p = pixels();
    bool overBar = false, overSilver = false;
    for (const COLORREF c : p) {
        overBar |= c == inverse(kBar);
        overSilver |= c == inverse(kSilver);
    }
    EXPECT_TRUE(overBar);
    EXPECT_TRUE(overSilver);
}

TEST_F(GaugeTest, RepaintsOnlyWhenTheWholePercentageChanges) {
    gauge->setMaxValue(100000);
    const PaintCounter paints(gauge->handle());
    for (int i = 1; i <= 100000; ++i) gauge->setProgress(i);
    EXPECT_EQ(paints.count(), 100);
    EXPECT_EQ(gauge->text(), L"100%");
    // Without a new percentage, nothing is painted.
    gauge->setProgress(100000);
    EXPECT_EQ(paints.count(), 100);
}

TEST_F(GaugeTest, ANewRangeRepaintsAtOnceEvenWhereThePercentageStays) {
    gauge->setMaxValue(100);
    gauge->setProgress(100);
    pump();
    const PaintCounter paints(gauge->handle());
    // Each call paints before it returns: no message is pumped in between.
    gauge->setMinValue(-100);  // still 100%
    EXPECT_EQ(paints.count(), 1);
    gauge->setMinValue(-100);  // unchanged
    EXPECT_EQ(paints.count(), 1);
    gauge->setMaxValue(50);  // past the end: still 100%
    EXPECT_EQ(paints.count(), 2);
    gauge->setMaxValue(50);  // unchanged
    EXPECT_EQ(paints.count(), 2);
    gauge->setMinValue(0);  // 100% still: progress is past the maximum
    EXPECT_EQ(paints.count(), 3);
    EXPECT_EQ(gauge->text(), L"100%");
}

template <class T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
};

VARIANT child(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::wstring bstr(BSTR s) {
    std::wstring out = s ? std::wstring(s, SysStringLen(s)) : L"";
    SysFreeString(s);
    return out;
}

// Catches the WinEvents the controls raise.
struct WinEvents {
    struct Event {
        DWORD event;
        HWND window;
        LONG object;
        LONG child;
    };
    static std::vector<Event>& seen() {
        static std::vector<Event> events;
        return events;
    }
    WinEvents() {
        seen().clear();
        hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, &WinEvents::callback,
                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    }
    ~WinEvents() { UnhookWinEvent(hook); }
    static void CALLBACK callback(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
        seen().push_back({event, window, object, child});
    }
    bool saw(DWORD event, HWND window, LONG child) {
        pump();
        for (const auto& e : seen())
            if (e.event == event && e.window == window && e.object == OBJID_CLIENT && e.child == child) return true;
        return false;
    }
    HWINEVENTHOOK hook;
};

TEST_F(GaugeTest, ScreenReaderSeesAProgressBarWithItsValue) {
    WinEvents events;
    gauge->setMaxValue(100);
    gauge->setProgress(57);
    ComPtr<IAccessible> acc;
    ASSERT_EQ(AccessibleObjectFromWindow(gauge->handle(), DWORD(OBJID_CLIENT), widgets::kIidAccessible,
                                         reinterpret_cast<void**>(&acc.p)),
              S_OK);
    VARIANT role;
    ASSERT_EQ(acc->get_accRole(child(CHILDID_SELF), &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_PROGRESSBAR);
    BSTR value = nullptr;
    ASSERT_EQ(acc->get_accValue(child(CHILDID_SELF), &value), S_OK);
    EXPECT_EQ(bstr(value), L"57%");
    EXPECT_TRUE(events.saw(EVENT_OBJECT_VALUECHANGE, gauge->handle(), CHILDID_SELF));
}

struct ListTest : Widgets {
    ListTest() {
        list = new widgets::TCoolListBox(form.get());
        list->setColor(kSilver);
        list->setSelColor(RGB(128, 128, 192));
        list->setIntegralHeight(true);
        list->setItemHeight(16);
        list->setVisible(false);
    }
    void showFilled() {
        list->setAlign(widgets::TCoolListBox::alClient);
        list->show();
        form->show();
        pump();
    }
    int rowsInView() const {
        RECT r;
        GetClientRect(list->handle(), &r);
        return r.bottom / 16;
    }
    widgets::TCoolListBox* list;
};

TEST_F(ListTest, MillionRowsScrollToTheLastRow) {
    auto& lines = list->items().lines();
    for (int i = 0; i < 1'000'000; ++i) lines.append("row " + std::to_string(i));
    addLine(list->items(), "row 1000000");  // one more through the list, so it learns the change
    showFilled();
    const int count = 1'000'001;
    ASSERT_EQ(SendMessageW(list->handle(), LB_GETCOUNT, 0, 0), count);

    // Dragging the thumb to the bottom: the position is more than 16 bits.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(list->handle(), SB_VERT, &info);
    const int bottom = info.nMax - int(info.nPage) + 1;
    SCROLLINFO set{};
    set.cbSize = sizeof set;
    set.fMask = SIF_POS;
    set.nPos = bottom;
    SetScrollInfo(list->handle(), SB_VERT, &set, FALSE);
    SendMessageW(list->handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, bottom & 0xFFFF), 0);
    SendMessageW(list->handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, bottom & 0xFFFF), 0);
    SendMessageW(list->handle(), WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_EQ(list->topIndex(), count - rowsInView());
    UpdateWindow(list->handle());

    // End, as the keyboard does it, reaches the last row too.
    SendMessageW(list->handle(), WM_KEYDOWN, VK_HOME, 0);
    SendMessageW(list->handle(), WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(list->itemIndex(), count - 1);
    EXPECT_EQ(list->topIndex(), count - rowsInView());
}

TEST_F(ListTest, LineOfHundredMegabytesIsDrawnAndNamed) {
    addLine(list->items(), "short before");
    std::string huge(100u << 20, 'x');
    huge.replace(0, 5, "start");
    addLine(list->items(), huge);
    huge.clear();
    huge.shrink_to_fit();
    addLine(list->items(), "short after");
    showFilled();
    list->setItemIndex(1);
    UpdateWindow(list->handle());
    EXPECT_EQ(list->items()[1].size(), 100u << 20);

    // A screen reader gets the line cut, with an ellipsis.
    ComPtr<IAccessible> acc;
    ASSERT_EQ(AccessibleObjectFromWindow(list->handle(), DWORD(OBJID_CLIENT), widgets::kIidAccessible,
                                         reinterpret_cast<void**>(&acc.p)),
              S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(acc->get_accName(child(2), &name), S_OK);
    const std::wstring shown = bstr(name);
    EXPECT_EQ(shown.size(), widgets::TCoolListBox::kMaxNameBytes + 1);
    EXPECT_EQ(shown.substr(0, 5), L"start");
    EXPECT_EQ(shown.back(), L'\u2026');
}

// The pixels of a rectangle of the list's client area, as painted on screen.
std::vector<COLORREF> clientPixels(HWND list, int left, int top, int width, int height) {
    const HDC dc = GetDC(list);
    std::vector<COLORREF> out;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(list, dc);
    return out;
}

int textWidthIn(HWND list, const std::wstring& text) {
    const HDC dc = GetDC(list);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    return size.cx;
}

TEST_F(ListTest, LineWiderThanTheListScrollsToItsLastCharacters) {
    // Long enough to be drawn block by block, with a tail unlike the rest.
    const std::string tail = "WMWMWM";
    const std::string line = std::string(20000, 'x') + tail;
    addLine(list->items(), "short");
    addLine(list->items(), line);
    showFilled();
    const int lineWidth = textWidthIn(list->handle(), wide(line));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    ASSERT_TRUE(GetScrollInfo(list->handle(), SB_HORZ, &info)) << "a horizontal scroll bar";
    EXPECT_EQ(info.nMax + 1, widgets::TCoolListBox::kTextLeft + lineWidth + 2) << "reaches the widest line's end";

    SendMessageW(list->handle(), WM_HSCROLL, SB_RIGHT, 0);
    UpdateWindow(list->handle());
    info.fMask = SIF_POS;
    GetScrollInfo(list->handle(), SB_HORZ, &info);
    EXPECT_GT(info.nPos, lineWidth - 1000);
    // The tail as drawn at the end of the view matches the same characters
    // drawn unscrolled in the row above once the list is back at the left.
    const int tailWidth = textWidthIn(list->handle(), wide(tail));
    const int tailLeft = widgets::TCoolListBox::kTextLeft + lineWidth - tailWidth - info.nPos;
    const auto atEnd = clientPixels(list->handle(), tailLeft, 16, tailWidth, 16);
    bool ink = false;
    for (const COLORREF c : atEnd) ink |= c != kSilver;
    EXPECT_TRUE(ink) << "the end of the line is drawn";

    list->items().lines().clear();
    addLine(list->items(), "short");
    addLine(list->items(), tail);  // the reference: the tail alone, at the row's start
    UpdateWindow(list->handle());
    info.fMask = SIF_POS;
    GetScrollInfo(list->handle(), SB_HORZ, &info);
    EXPECT_EQ(info.nPos, 0) << "back at the left";
    const auto reference = clientPixels(list->handle(), widgets::TCoolListBox::kTextLeft, 16, tailWidth, 16);
    EXPECT_EQ(atEnd, reference) << "the line's last characters";
}

TEST_F(ListTest, LinesShowAsUtf8WhenValidElseInTheAnsiCodePage) {
    addLine(list->items(), "Bun\xC4\x83 seara");
    addLine(list->items(), "Bun\xE3 seara");
    addLine(list->items(), "\xEF\xBB\xBFmark");
    EXPECT_EQ(list->items().displayText(0), L"Bun\u0103 seara");
    wchar_t ansi[16] = {};
    MultiByteToWideChar(CP_ACP, 0, "Bun\xE3 seara", -1, ansi, 16);
    EXPECT_EQ(list->items().displayText(1), ansi);
    EXPECT_EQ(list->items().displayText(2), L"\uFEFFmark") << "a mark in the middle of a file is a character";
    // A piece of a long line is decoded as its whole line.
    std::string longUtf8;
    for (int i = 0; i < 3000; ++i) longUtf8 += "\xC4\x83";
    addLine(list->items(), longUtf8 + "\xE3");  // one stray byte at the end: the whole line is 8-bit
    const std::wstring shown = list->rowText(3, 100);
    ASSERT_FALSE(shown.empty());
    wchar_t first[4] = {};
    MultiByteToWideChar(CP_ACP, 0, "\xC4\x83", 2, first, 4);
    EXPECT_EQ(shown.substr(0, 2), std::wstring(first));
}

// The row's pixels, as the list paints them on screen.
TEST_F(ListTest, RowsAreDrawnAsDescribed) {
    addLine(list->items(), "first");
    addLine(list->items(), "second");
    showFilled();
    list->setItemIndex(1);
    SetFocus(list->handle());
    RedrawWindow(list->handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    const HDC dc = GetDC(list->handle());
    // Left of the text the row is its background; the selected row has the selection colour.
    EXPECT_EQ(GetPixel(dc, 8, 8), kSilver);
    EXPECT_EQ(GetPixel(dc, 8, 16 + 8), RGB(128, 128, 192));
    // Text starts 18 pixels in: nothing of it before that column.
    bool textInFirstRow = false;
    for (int x = 18; x < 60; ++x)
        for (int y = 1; y < 15; ++y) textInFirstRow |= GetPixel(dc, x, y) != kSilver;
    for (int x = 1; x < 17; ++x)
        for (int y = 1; y < 15; ++y) EXPECT_EQ(GetPixel(dc, x, y), kSilver) << x << "," << y;
    EXPECT_TRUE(textInFirstRow);
    // Below the rows: the list's own silver.
    EXPECT_EQ(GetPixel(dc, 100, 16 * 5), kSilver);
    ReleaseDC(list->handle(), dc);
}

// The system's colours for as long as it lives, as a theme sets them. Set
// in the process rather than in the prefix's registry, so no other program
// of the Wine session starts under them, and put back at once.
class SystemColours {
public:
    SystemColours(COLORREF windowText, COLORREF highlightText) {
        saved_ = {GetSysColor(kElements[0]), GetSysColor(kElements[1])};
        const COLORREF wanted[] = {windowText, highlightText};
        SetSysColors(2, kElements, wanted);
    }
    ~SystemColours() { SetSysColors(2, kElements, saved_.data()); }
    SystemColours(const SystemColours&) = delete;
    SystemColours& operator=(const SystemColours&) = delete;

private:
    static constexpr INT kElements[] = {COLOR_WINDOWTEXT, COLOR_HIGHLIGHTTEXT};
    std::vector<COLORREF> saved_;
};

struct ThemeCase {
    const char* name;
    COLORREF windowText, highlightText;
    COLORREF rowText, selectedRowText;  // as drawn on silver and on the selection
};
void PrintTo(const ThemeCase& c, std::ostream* os) { *os << c.name; }

class ListTheme : public ListTest, public ::testing::WithParamInterface<ThemeCase> {};

// Whether `colour` is among `pixels`, and how many differ from `background`.
struct InkOf {
    bool found = false;
    int drawn = 0;
};
InkOf inkOf(const std::vector<COLORREF>& pixels, COLORREF colour, COLORREF background) {
    InkOf ink;
    for (const COLORREF p : pixels) {
        ink.found |= p == colour;
        ink.drawn += p != background;
    }
    return ink;
}

TEST_P(ListTheme, RowTextReadsOnSilverAndOnTheSelection) {
    const ThemeCase& c = GetParam();
    const SystemColours theme(c.windowText, c.highlightText);
    ASSERT_EQ(GetSysColor(COLOR_WINDOWTEXT), c.windowText);
    addLine(list->items(), "WMWMWM");
    addLine(list->items(), "WMWMWM");
    showFilled();
    list->setItemIndex(1);
    SetFocus(nullptr);
    RedrawWindow(list->handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    const int width = textWidthIn(list->handle(), L"WMWMWM");
    const auto row = clientPixels(list->handle(), widgets::TCoolListBox::kTextLeft, 1, width, 14);
    const auto selected = clientPixels(list->handle(), widgets::TCoolListBox::kTextLeft, 17, width, 14);
    const InkOf rowInk = inkOf(row, c.rowText, kSilver);
    const InkOf selectedInk = inkOf(selected, c.selectedRowText, RGB(128, 128, 192));
    EXPECT_GT(rowInk.drawn, 20) << "text is drawn";
    EXPECT_TRUE(rowInk.found) << "in " << std::hex << c.rowText;
    EXPECT_GT(selectedInk.drawn, 20) << "text is drawn";
    EXPECT_TRUE(selectedInk.found) << "in " << std::hex << c.selectedRowText;
}

INSTANTIATE_TEST_SUITE_P(
    Themes, ListTheme,
    ::testing::Values(
        ThemeCase{"light", RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)},
        // High contrast: white window text is 1.8:1 on silver; black instead.
        ThemeCase{"high_contrast", RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)},
        ThemeCase{"dark", RGB(252, 252, 252), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)},
        // Light grey on the selection is 2.8:1: black contrasts more than white.
        ThemeCase{"grey_highlight_text", RGB(0, 0, 0), RGB(224, 224, 224), RGB(0, 0, 0), RGB(0, 0, 0)},
        ThemeCase{"readable_colours_stay", RGB(120, 0, 0), RGB(255, 255, 160), RGB(120, 0, 0), RGB(255, 255, 160)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListTest, TextStartsInTheSharedColumn) {
    addLine(list->items(), "HHHH");
    showFilled();
    RedrawWindow(list->handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    // Inside the row's outline, where a focus rectangle would be drawn.
    int firstInk = -1;
    for (int x = 1; x < 80 && firstInk < 0; ++x)
        for (const COLORREF c : clientPixels(list->handle(), x, 1, 1, 14))
            if (c != kSilver) firstInk = x;
    const HDC dc = GetDC(list->handle());
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list->handle(), WM_GETFONT, 0, 0)));
    ABC h{};
    GetCharABCWidthsW(dc, L'H', L'H', &h);
    SelectObject(dc, old);
    ReleaseDC(list->handle(), dc);
    EXPECT_EQ(firstInk, 18 + h.abcA) << "the text column is 18 pixels, as designed";
}

TEST_F(ListTest, ScreenReaderSeesAListOfRows) {
    for (const char* line : {"Good evening.", "How are you?", "", "Bye."}) addLine(list->items(), line);
    showFilled();
    WinEvents events;
    ComPtr<IAccessible> acc;
    ASSERT_EQ(AccessibleObjectFromWindow(list->handle(), DWORD(OBJID_CLIENT), widgets::kIidAccessible,
                                         reinterpret_cast<void**>(&acc.p)),
              S_OK);
    VARIANT role;
    ASSERT_EQ(acc->get_accRole(child(CHILDID_SELF), &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_LIST);
    ASSERT_EQ(acc->get_accRole(child(1), &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_LISTITEM);
    long count = 0;
    ASSERT_EQ(acc->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 4);
    BSTR name = nullptr;
    ASSERT_EQ(acc->get_accName(child(2), &name), S_OK);
    EXPECT_EQ(bstr(name), L"How are you?");

    // Focus and selection: the list takes the focus, the arrow moves it.
    SetFocus(list->handle());
    SendMessageW(list->handle(), WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(list->handle(), WM_KEYDOWN, VK_DOWN, 0);
    pump();
    VARIANT state;
    ASSERT_EQ(acc->get_accState(child(list->itemIndex() + 1), &state), S_OK);
    EXPECT_TRUE(state.lVal & STATE_SYSTEM_SELECTED);
    EXPECT_TRUE(state.lVal & STATE_SYSTEM_FOCUSED);
    ASSERT_EQ(acc->get_accState(child(4), &state), S_OK);
    EXPECT_FALSE(state.lVal & STATE_SYSTEM_SELECTED);
    VARIANT focus;
    ASSERT_EQ(acc->get_accFocus(&focus), S_OK);
    EXPECT_EQ(focus.lVal, list->itemIndex() + 1);
    VARIANT selection;
    ASSERT_EQ(acc->get_accSelection(&selection), S_OK);
    EXPECT_EQ(selection.lVal, list->itemIndex() + 1);
    EXPECT_TRUE(events.saw(EVENT_OBJECT_FOCUS, list->handle(), list->itemIndex() + 1));
    EXPECT_TRUE(events.saw(EVENT_OBJECT_SELECTION, list->handle(), list->itemIndex() + 1));

    // Where a row is: its rectangle on screen.
    long x, y, w, h;
    ASSERT_EQ(acc->accLocation(&x, &y, &w, &h, child(2)), S_OK);
    POINT origin{0, 16};
    ClientToScreen(list->handle(), &origin);
    EXPECT_EQ(x, origin.x);
    EXPECT_EQ(y, origin.y);
    EXPECT_EQ(h, 16);
}

TEST_F(ListTest, ObjectOutlivingItsListSaysSo) {
    addLine(list->items(), "x");
    showFilled();
    ComPtr<IAccessible> acc;
    ASSERT_EQ(AccessibleObjectFromWindow(list->handle(), DWORD(OBJID_CLIENT), widgets::kIidAccessible,
                                         reinterpret_cast<void**>(&acc.p)),
              S_OK);
    form.reset();
    long count = 0;
    EXPECT_EQ(acc->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
}

}  // namespace

// The hidden editor takes lines without the window; shown, it shows them.
TEST_F(Widgets, EditShowsItsLineOnlyWhileShown) {
    auto* edit = new widgets::TEdit(form.get());
    auto windowText = [&] {
        wchar_t buffer[16] = L"";
        GetWindowTextW(edit->handle(), buffer, 16);
        return std::wstring(buffer);
    };
    edit->setText("first");
    EXPECT_EQ(windowText(), L"first");
    edit->setVisible(false);
    edit->setText("second");
    EXPECT_EQ(windowText(), L"first");
    EXPECT_EQ(edit->text(), "second");
    edit->show();
    edit->setText("third");
    EXPECT_EQ(windowText(), L"third");
    orbelin::LineList list;
    list.append("fourth");
    edit->setText(list.line(0));  // a list's line is shown as a plain one is
    EXPECT_EQ(windowText(), L"fourth");
}
