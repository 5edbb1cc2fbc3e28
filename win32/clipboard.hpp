#pragma once
// The system clipboard: plain text, written as CF_UNICODETEXT.
#include <string>

#include "win32.hpp"

namespace widgets::clipboard {

// Replaces the clipboard's contents with `text`. False if the clipboard
// could not be had (another program holding it open past a short wait).
bool setText(HWND owner, const std::wstring& text);

}  // namespace widgets::clipboard
