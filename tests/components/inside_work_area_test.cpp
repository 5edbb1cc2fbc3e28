// Where a window the program places stands: the least move that brings it
// inside its screen's work area, none when it already lies inside, and the
// top-left corner kept inside when it is larger.
#include <gtest/gtest.h>

#include "components/inside_work_area.hpp"

namespace {

using components::ScreenRect;

struct MoveCase {
    const char* name;
    ScreenRect wanted;
    ScreenRect expected;
};

TEST(WorkArea, MovedInsideTheLeastItTakes) {
    const ScreenRect area{0, 0, 1280, 994};  // a 1280 x 1024 screen less a 30-pixel panel below
    const MoveCase cases[] = {
        {"inside stays", {120, 75, 670, 475}, {120, 75, 670, 475}},
        {"at the edges stays", {0, 0, 1280, 994}, {0, 0, 1280, 994}},
        {"past the right", {240, 150, 1340, 950}, {180, 150, 1280, 950}},
        {"one pixel past the right and bottom", {1181, 945, 1281, 995}, {1180, 944, 1280, 994}},
        {"past the bottom", {240, 150, 1100, 1050}, {240, 94, 1100, 994}},
        {"past both", {900, 900, 1400, 1100}, {780, 794, 1280, 994}},
        {"before the left and top", {-30, -5, 320, 44}, {0, 0, 350, 49}},
        {"wider and taller than the area", {100, 100, 1500, 1200}, {0, 0, 1400, 1100}},
        {"wider only: its left edge in the area", {-40, 200, 1400, 300}, {0, 200, 1440, 300}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(components::movedInside(c.wanted, area), c.expected);
    }
}

// A work area that does not start at the origin: a second monitor to the
// right, or a panel above or at the left.
TEST(WorkArea, AreaAwayFromTheOrigin) {
    const MoveCase cases[] = {
        {"onto the monitor at the right", {1200, 10, 1300, 60}, {1280, 10, 1380, 60}},
        {"below a panel above", {100, 0, 453, 49}, {100, 28, 453, 77}},
        {"past a panel at the left", {10, 100, 363, 149}, {48, 100, 401, 149}},
    };
    const ScreenRect areas[] = {{1280, 0, 2560, 1024}, {0, 28, 1280, 1024}, {48, 0, 1280, 1024}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(components::movedInside(cases[i].wanted, areas[i]), cases[i].expected);
    }
}

}  // namespace
