#pragma once
// Where a window the program places may stand: inside the work area of its
// screen (the screen less the taskbar, panels and docked bars), so that its
// caption and close button can always be reached. Each front end asks its
// platform for the work area; the rule is this one.

namespace components {

// A rectangle of screen pixels: right and bottom are the first column and
// row past it.
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    [[nodiscard]] constexpr int width() const noexcept { return right - left; }
    [[nodiscard]] constexpr int height() const noexcept { return bottom - top; }
    friend constexpr bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// `wanted` moved, not resized, the least it takes to lie inside `area`;
// exactly as it is when it already does. A window larger than the area
// keeps its top-left corner, with its caption, in it.
[[nodiscard]] ScreenRect movedInside(const ScreenRect& wanted, const ScreenRect& area);

}  // namespace components
