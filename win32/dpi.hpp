#pragma once
// Sizes of the form description are pixels at 96 DPI. On a screen of more
// dots per inch each becomes proportionally more, fonts included, so the
// window looks as designed, only sharper. Every size the layer draws or
// places goes through scaled().
#include "win32.hpp"

namespace widgets::dpi {

// The DPI the form description's pixels are given in.
constexpr UINT kDesign = 96;

// A design length `px96` at `dpi`, rounded to the nearest pixel.
[[nodiscard]] int scaled(int px96, UINT dpi);

// The DPI `window` is drawn at: its own monitor's where the system tracks
// DPI per window (Windows 10 1607 and later), the system's otherwise.
[[nodiscard]] UINT ofWindow(HWND window);

// The frame around a client area of a window of this style at `dpi`: how
// far the outer edges lie beyond the client's on each side.
[[nodiscard]] RECT frameAt(DWORD style, DWORD exStyle, UINT dpi);

}  // namespace widgets::dpi
