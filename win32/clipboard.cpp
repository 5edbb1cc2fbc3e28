/*
 * Reads and writes the clipboard's text, each time opening it, with retries, and closing it again.
 */
#include "clipboard.hpp"

#include <cstring>

namespace widgets::clipboard {

namespace {

// Sleeps 10 ms after each of 20 failures, so it blocks the caller for about 200 ms at worst.
bool open(HWND owner) {
    // Another program may hold it for a moment.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (OpenClipboard(owner)) return true;
        Sleep(10);
    }
    return false;
}

}  // namespace

bool setText(HWND owner, const std::wstring& text) {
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
    // Once set, the block belongs to the system and must not be freed here.
    if (!set) GlobalFree(block);
    return set;
}

std::wstring text() {
    if (!open(nullptr)) return {};
    std::wstring result;
    if (const HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* data = static_cast<const wchar_t*>(GlobalLock(block))) {
            result = data;
            GlobalUnlock(block);
        }
    }
    // The text was copied first, since the block stays the clipboard's own.
    CloseClipboard();
    return result;
}

}  // namespace widgets::clipboard
