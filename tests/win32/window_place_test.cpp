// Where the form stands and what its frame lets the user do: the compact
// window keeps its shape, the results window can be resized, and a window
// the program places lies inside its monitor's work area. The Dpi* tests
// run again at other DPIs through dpi_test.sh.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dpi.hpp"
#include "test_support.hpp"
#include "torbl.hpp"

using namespace testing_windows;

namespace {

using widgets::dpi::scaled;

RECT frameOf(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

RECT workAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

// What a press on the frame's right edge, half way down, would do.
LRESULT hitAtRightEdge(HWND window) {
    const RECT r = frameOf(window);
    return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(r.right - 1, (r.top + r.bottom) / 2));
}

struct PlacedForm : ::testing::Test {
    void SetUp() override {
        form = std::make_unique<TORBL>();
        form->show();
        pump();
        dpi = form->dpi();
    }
    void TearDown() override {
        form.reset();
        pump();
    }
    void runOn(const std::wstring& path) {
        OpenDialogs dialogs({{path}});
        MessageBoxes boxes;
        SendMessageW(form->v->handle(), BM_CLICK, 0, 0);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        ASSERT_TRUE(boxes.shown().empty());
    }
    // Inside the work area, edge to edge included.
    void expectInside(const RECT& r, const RECT& area, const char* what) const {
        EXPECT_GE(r.left, area.left) << what << " at " << dpi << " DPI";
        EXPECT_GE(r.top, area.top) << what << " at " << dpi << " DPI";
        EXPECT_LE(r.right, area.right) << what << " at " << dpi << " DPI";
        EXPECT_LE(r.bottom, area.bottom) << what << " at " << dpi << " DPI";
    }

    TempDir dir;
    std::unique_ptr<TORBL> form;
    UINT dpi = 96;
};

TEST_F(PlacedForm, CompactWindowKeepsItsShape) {
    const LONG style = GetWindowLongW(form->handle(), GWL_STYLE);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the compact window has a sizing border";
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_NE(hitAtRightEdge(form->handle()), HTRIGHT) << "its edge can be dragged";
    const RECT before = frameOf(form->handle());
    SendMessageW(form->handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    pump();
    EXPECT_FALSE(IsZoomed(form->handle()));
    const RECT after = frameOf(form->handle());
    EXPECT_EQ(after.right - after.left, before.right - before.left) << "maximized after all";
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top) << "maximized after all";
}

TEST_F(PlacedForm, ResultsWindowCanBeResizedAndItsListFollows) {
    runOn(dir.write(L"film.sub", "{1}{2}Hello\r\n"));
    const LONG style = GetWindowLongW(form->handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_EQ(hitAtRightEdge(form->handle()), HTRIGHT);
    SetWindowPos(form->handle(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client, list;
    GetClientRect(form->handle(), &client);
    GetWindowRect(form->m2->handle(), &list);
    EXPECT_EQ(list.right - list.left, client.right);
    // Whole rows only: a strip under one row high may stay below.
    EXPECT_LE(list.bottom - list.top, client.bottom);
    EXPECT_GT(list.bottom - list.top, client.bottom - scaled(16, dpi));
}

// A place asked for that would leave part of the window outside: as near
// as lies inside; the next place that fits is exact.
TEST_F(PlacedForm, PlaceOutsideTheWorkAreaIsBroughtInside) {
    const RECT area = workAreaOf(form->handle());
    const RECT before = frameOf(form->handle());
    const int width = before.right - before.left, height = before.bottom - before.top;
    form->setLeft(MulDiv(area.right - width / 2, 96, int(dpi)));
    form->setTop(MulDiv(area.bottom - height / 2, 96, int(dpi)));
    const RECT moved = frameOf(form->handle());
    expectInside(moved, area, "the compact window");
    EXPECT_EQ(moved.right, area.right);
    EXPECT_EQ(moved.bottom, area.bottom);
    EXPECT_EQ(moved.right - moved.left, width) << "moved, not resized";
    form->setLeft(10);
    EXPECT_EQ(frameOf(form->handle()).left, scaled(10, dpi));
    EXPECT_EQ(frameOf(form->handle()).bottom, area.bottom) << "the top asked for still does not fit";
    form->setTop(20);
    EXPECT_EQ(frameOf(form->handle()).top, scaled(20, dpi));
}

// The place asked for is kept while the window stands elsewhere: once it
// fits (the window narrower), the window is there.
TEST_F(PlacedForm, AskedPlaceComesBackOnceItFits) {
    const RECT area = workAreaOf(form->handle());
    const int width = frameOf(form->handle()).right - frameOf(form->handle()).left;
    const int askedLeft = MulDiv(area.right - width / 2, 96, int(dpi));
    form->setLeft(askedLeft);
    EXPECT_EQ(frameOf(form->handle()).right, area.right);
    form->setOuterWidth(120);
    EXPECT_EQ(frameOf(form->handle()).left, scaled(askedLeft, dpi)) << "still where it was moved to";
}

// The results window at 120, 75 and 550 x 400, scaled: there when it fits
// (at 96, 120 and 144 DPI on a 1280 x 1024 screen), moved left or up by no
// more than it takes otherwise (at 192 DPI 550 x 400 is about 1100 x 800,
// and 240 + 1100 is past 1280).
struct DpiPlacement : PlacedForm {};

TEST_F(DpiPlacement, ResultsWindowLiesInsideTheWorkArea) {
    const RECT area = workAreaOf(form->handle());
    expectInside(frameOf(form->handle()), area, "the compact window");
    runOn(dir.write(L"film.sub", "{1}{2}Hello\r\n"));
    const RECT r = frameOf(form->handle());
    expectInside(r, area, "the results window");
    const int width = r.right - r.left, height = r.bottom - r.top;
    EXPECT_EQ(r.left, std::max<int>(area.left, std::min<int>(scaled(120, dpi), area.right - width)));
    EXPECT_EQ(r.top, std::max<int>(area.top, std::min<int>(scaled(75, dpi), area.bottom - height)));
    EXPECT_NEAR(width, scaled(550, dpi), scaled(8, dpi)) << "its size is the design's";
    EXPECT_NEAR(height, scaled(400, dpi), scaled(27, dpi)) << "its size is the design's";
    if (scaled(120, dpi) + width <= area.right && scaled(75, dpi) + height <= area.bottom) {
        EXPECT_EQ(r.left, scaled(120, dpi)) << "moved though it fits";
        EXPECT_EQ(r.top, scaled(75, dpi)) << "moved though it fits";
    }
}

}  // namespace
