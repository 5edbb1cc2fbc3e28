#include "dpi.hpp"

namespace widgets::dpi {

namespace {

// Functions of newer systems, looked up at run time so the program still
// starts where they are missing (Windows 7 and 8, older Wine).
template <class Function>
Function fromUser32(const char* name) {
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

UINT systemDpi() {
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? UINT(dpi) : kDesign;
}

}  // namespace

int scaled(int px96, UINT dpi) { return MulDiv(px96, int(dpi), int(kDesign)); }

UINT ofWindow(HWND window) {
    static const auto getDpiForWindow = fromUser32<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow && window) {
        if (const UINT dpi = getDpiForWindow(window)) return dpi;
    }
    return systemDpi();
}

RECT frameAt(DWORD style, DWORD exStyle, UINT dpi) {
    static const auto adjustForDpi = fromUser32<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT outer{0, 0, 0, 0};
    // Without the DPI-aware call the system's metrics are those of its own
    // DPI, which is then the only one a window can have.
    if (!adjustForDpi || !adjustForDpi(&outer, style, FALSE, exStyle, dpi)) AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    return RECT{-outer.left, -outer.top, outer.right, outer.bottom};
}

}  // namespace widgets::dpi
