/*
 * Copies the text into a movable global block before opening the clipboard, so a failed allocation
 * or open leaves the old contents in place.
 */
#include "clipboard.hpp"

#include <cstring>

namespace widgets::clipboard {

namespace {

// Another program may hold the clipboard for a moment: this long at most.
constexpr int kOpenAttempts = 20;
constexpr DWORD kOpenRetryMilliseconds = 10;

bool open(HWND owner) {
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(kOpenRetryMilliseconds);
    }
    return false;
}

}  // namespace

bool setText(HWND owner, const std::wstring& text) {
    // Counts the terminating null that CF_UNICODETEXT needs: "ab" takes 6 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block) return false;
    std::memcpy(GlobalLock(block), text.c_str(), bytes);
    GlobalUnlock(block);
    if (!open(owner)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    const bool set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    // After a successful SetClipboardData the system owns the block; only a refused one is still
    // ours to free.
    if (!set) GlobalFree(block);
    return set;
}

}  // namespace widgets::clipboard
