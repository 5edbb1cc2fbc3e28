#pragma once
// The one way this layer includes the Win32 headers: Unicode calls, no
// min/max macros, Windows 7 and later (the common controls v6).
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace widgets {

// WM_SYSCOMMAND's command; the system keeps the low four bits for itself.
constexpr WPARAM systemCommand(WPARAM wParam) { return wParam & 0xFFF0; }

}  // namespace widgets
