// The form at the screen's DPI: every size of the design scaled, the frame
// the system's own. At 96 DPI these are the designed pixels; dpi_test.sh
// runs them again with the prefix set to other DPIs, and names the DPI the
// form must then report in ORBELIN_TEST_DPI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "dpi.hpp"
#include "test_support.hpp"
#include "torbl.hpp"

using namespace testing_windows;

namespace {

using widgets::dpi::scaled;

constexpr COLORREF kBar = RGB(68, 68, 138);
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The compact window's row of Start and the gauge at 96 DPI.
constexpr int kRowWidth = 345, kRowHeight = 22;
// The sizeable frame at 96 DPI, from the designed outer size around that
// row: the results window's. The compact window's fixed frame is thinner,
// and goes around the row.
constexpr int kFrameWidth = 353 - kRowWidth, kFrameHeight = 49 - kRowHeight;

struct DpiForm : ::testing::Test {
    void SetUp() override {
        form = std::make_unique<TORBL>();
        form->show();
        pump();
        dpi = form->dpi();
        if (const char* expected = std::getenv("ORBELIN_TEST_DPI")) {
            ASSERT_EQ(dpi, UINT(std::atoi(expected))) << "the window does not know the screen's DPI";
        }
    }
    void TearDown() override {
        form.reset();
        pump();
    }
    RECT client() const {
        RECT r;
        GetClientRect(form->handle(), &r);
        return r;
    }
    // Within a pixel of the design's length at the form's DPI.
    void expectScaled(int actual, int design96, const char* what) const {
        EXPECT_NEAR(actual, scaled(design96, dpi), 1) << what << " at " << dpi << " DPI";
    }

    std::unique_ptr<TORBL> form;
    UINT dpi = 96;
};

// The program says it scales itself, per monitor: otherwise Windows would
// stretch its window as a picture. Wine reports per-monitor awareness and
// the screen's DPI either way, so the manifest the system reads is checked
// too.
TEST(DpiProcess, DeclaresPerMonitorAwareness) {
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // the process's manifest
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    const std::string manifest(bytes, SizeofResource(nullptr, found));
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << "the older systems' form";

    using GetContext = HANDLE(WINAPI*)();
    using AwarenessOf = int(WINAPI*)(HANDLE);
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto getContext =
        reinterpret_cast<GetContext>(reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    const auto awarenessOf = reinterpret_cast<AwarenessOf>(
        reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    if (!getContext || !awarenessOf) GTEST_SKIP() << "this system knows no per-monitor awareness";
    constexpr int kPerMonitorAware = 2;
    EXPECT_EQ(awarenessOf(getContext()), kPerMonitorAware);
}

// The extent of `text` in `font`.
SIZE extentOf(HWND window, HFONT font, const std::wstring& text) {
    const HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

LONG heightOf(HFONT font) {
    LOGFONTW f{};
    GetObjectW(font, sizeof f, &f);
    return f.lfHeight;
}

TEST_F(DpiForm, CompactRowKeepsItsDesignScaled) {
    const RECT c = client();
    expectScaled(c.right, kRowWidth, "client width");
    expectScaled(c.bottom, kRowHeight, "client height");
    // Start and the gauge side by side, whole, within the client.
    const RECT start = form->v->bounds(), gauge = form->pro->bounds();
    EXPECT_EQ(start.left, 0);
    expectScaled(start.right, 55, "Start's right edge");
    expectScaled(gauge.left, 56, "the gauge's left edge");
    expectScaled(gauge.right, 345, "the gauge's right edge");
    expectScaled(gauge.bottom, 22, "the gauge's height");
    // The client is the row exactly: nothing cut off, no strip beside or under it.
    EXPECT_EQ(c.right, gauge.right) << "at " << dpi << " DPI";
    EXPECT_EQ(c.bottom, std::max(gauge.bottom, start.bottom)) << "at " << dpi << " DPI";
    // The frame is the system's own around it.
    RECT outer;
    GetWindowRect(form->handle(), &outer);
    const RECT frame = widgets::dpi::frameAt(DWORD(GetWindowLongW(form->handle(), GWL_STYLE)),
                                             DWORD(GetWindowLongW(form->handle(), GWL_EXSTYLE)), dpi);
    EXPECT_EQ(outer.right - outer.left, c.right + frame.left + frame.right);
    EXPECT_EQ(outer.bottom - outer.top, c.bottom + frame.top + frame.bottom);
}

TEST_F(DpiForm, TextIsScaledAndFitsItsControls) {
    const LONG fontHeight = -scaled(11, dpi);
    EXPECT_EQ(heightOf(form->font()), fontHeight) << "the form's font";
    EXPECT_EQ(heightOf(form->pro->font()), fontHeight) << "the gauge's font";
    const HFONT buttonFont = reinterpret_cast<HFONT>(SendMessageW(form->v->handle(), WM_GETFONT, 0, 0));
    EXPECT_EQ(heightOf(buttonFont), fontHeight) << "Start's font";

    const RECT start = form->v->bounds(), gauge = form->pro->bounds();
    const SIZE caption = extentOf(form->v->handle(), buttonFont, L"Start");
    EXPECT_LT(caption.cx, start.right - start.left);
    EXPECT_LT(caption.cy, start.bottom - start.top);
    const SIZE full = extentOf(form->pro->handle(), form->pro->font(), L"100%");
    EXPECT_LE(full.cx, gauge.right - gauge.left - 2);
    EXPECT_LE(full.cy, gauge.bottom - gauge.top - 2) << "the gauge's text is cut off";
}

// Dragged to a screen of twice the DPI: the system's suggested rectangle,
// every size again at the new DPI.
TEST_F(DpiForm, MovedToAnotherScreenRescales) {
    const UINT twice = 2 * dpi;
    const RECT suggested{200, 100, 200 + 2 * 353, 100 + 2 * 49};
    SendMessageW(form->handle(), WM_DPICHANGED, MAKEWPARAM(twice, twice), LPARAM(&suggested));
    EXPECT_EQ(form->dpi(), twice);
    RECT frame;
    GetWindowRect(form->handle(), &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.top, suggested.top);
    EXPECT_EQ(frame.right, suggested.right);
    EXPECT_EQ(frame.bottom, suggested.bottom);
    EXPECT_EQ(form->pro->bounds().left, scaled(56, twice));
    EXPECT_EQ(form->pro->bounds().right, scaled(345, twice));
    EXPECT_EQ(form->v->bounds().right, scaled(55, twice));
    EXPECT_EQ(heightOf(form->font()), -scaled(11, twice));
    EXPECT_EQ(heightOf(form->pro->font()), -scaled(11, twice));
    EXPECT_EQ(SendMessageW(form->m2->handle(), LB_GETITEMHEIGHT, 0, 0), scaled(16, twice));
}

// The gauge's pixels as it paints them.
std::vector<COLORREF> paintedPixels(HWND window, int w, int h) {
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP image = CreateCompatibleBitmap(screen, w, h);
    const HGDIOBJ old = SelectObject(dc, image);
    SendMessageW(window, WM_PRINTCLIENT, WPARAM(dc), PRF_CLIENT);
    std::vector<COLORREF> out(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[std::size_t(y * w + x)] = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(image);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return out;
}

TEST_F(DpiForm, GaugeBarRuleInScaledPixels) {
    RECT r;
    GetClientRect(form->pro->handle(), &r);
    const int w = r.right, h = r.bottom;
    expectScaled(w, 289, "the gauge's width");
    for (const int percent : {1, 50, 57, 100}) {
        SCOPED_TRACE(percent);
        form->pro->setProgress(percent);
        const auto p = paintedPixels(form->pro->handle(), w, h);
        auto at = [&](int x, int y) { return p[std::size_t(y * w + x)]; };
        // A 1-pixel border; the bar ends before x = floor((width - 1) * P / 100).
        EXPECT_EQ(at(0, 1), kBlack);
        EXPECT_EQ(at(w - 1, 1), kBlack);
        const int barEnd = (w - 1) * percent / 100;
        for (int x = 1; x < w - 1; ++x) EXPECT_EQ(at(x, 1), x < barEnd ? kBar : kSilver) << "x = " << x;
    }
}

TEST_F(DpiForm, ResultsWindowAndItsRows) {
    TempDir dir;
    const std::wstring path = dir.write(L"film.sub", "{1}{2}Hello\r\n{3}{4}World\r\n");
    std::vector<ShownOpenDialog> shown;
    {
        OpenDialogs dialogs({{path}});
        SendMessageW(form->v->handle(), BM_CLICK, 0, 0);
        shown = dialogs.shown();
    }
    // The dialog centred horizontally, a third of the way down, in the screen's pixels.
    ASSERT_EQ(shown.size(), 1u);
    const RECT d = shown[0].frame;
    const int w = int(d.right - d.left), h = int(d.bottom - d.top);
    EXPECT_EQ(d.left, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2));
    EXPECT_EQ(d.top, std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 3));

    ASSERT_TRUE(form->m2->isVisible());
    RECT frame;
    GetWindowRect(form->handle(), &frame);
    // At 120, 75 scaled, unless that would leave part of it off the screen
    // (DpiPlacement tests where it goes then).
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (scaled(120, dpi) + frame.right - frame.left <= screen.right) {
        EXPECT_EQ(frame.left, scaled(120, dpi));
    }
    if (scaled(75, dpi) + frame.bottom - frame.top <= screen.bottom) {
        EXPECT_EQ(frame.top, scaled(75, dpi));
    }
    const RECT c = client();
    expectScaled(c.right, 550 - kFrameWidth, "the results window's client width");
    expectScaled(c.bottom, 400 - kFrameHeight, "the results window's client height");

    const int row = scaled(16, dpi);
    EXPECT_EQ(SendMessageW(form->m2->handle(), LB_GETITEMHEIGHT, 0, 0), row);
    RECT list;
    GetClientRect(form->m2->handle(), &list);
    EXPECT_EQ(list.bottom % row, 0) << "whole rows only";

    // The text starts scaled 18 pixels in: the first column that is not
    // silver, in the second row, which has no focus rectangle.
    RedrawWindow(form->m2->handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    const HDC dc = GetDC(form->m2->handle());
    int firstInk = -1;
    for (int x = 0; x < list.right && firstInk < 0; ++x)
        for (int y = row + 1; y < 2 * row - 1 && firstInk < 0; ++y)
            if (GetPixel(dc, x, y) != kSilver) firstInk = x;
    ReleaseDC(form->m2->handle(), dc);
    EXPECT_GE(firstInk, scaled(18, dpi)) << "text left of its column";
    EXPECT_LE(firstInk, scaled(18, dpi) + scaled(3, dpi)) << "text far right of its column";
}

// The results list fills the client area in whole rows, with or without a
// horizontal scroll bar: what is left under it is less than a row.
struct ListCase {
    const char* name;
    std::string file;
    bool horizontalBar;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

struct DpiResultList : DpiForm, ::testing::WithParamInterface<ListCase> {};

TEST_P(DpiResultList, FillsTheClientInWholeRows) {
    TempDir dir;
    {
        OpenDialogs dialogs({{dir.write(L"film.sub", GetParam().file)}});
        SendMessageW(form->v->handle(), BM_CLICK, 0, 0);
    }
    pump();
    const HWND list = form->m2->handle();
    ASSERT_TRUE(IsWindowVisible(list));
    EXPECT_EQ((GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL) != 0, GetParam().horizontalBar);
    const int row = scaled(16, dpi);
    const RECT c = client(), outer = form->m2->bounds();
    RECT inner;
    GetClientRect(list, &inner);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    EXPECT_EQ(outer.right, c.right);
    EXPECT_EQ(inner.bottom % row, 0) << "whole rows only";
    EXPECT_LE(outer.bottom, c.bottom);
    EXPECT_LT(c.bottom - outer.bottom, row) << "a whole row more would fit under the list";
}

INSTANTIATE_TEST_SUITE_P(
    Dpi, DpiResultList,
    ::testing::Values(ListCase{"ShortLines", "{1}{2}Hello\r\n{3}{4}World\r\n", false},
                      ListCase{"LongLine", "{1}{2}" + std::string(100'000, 'x') + "\r\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
