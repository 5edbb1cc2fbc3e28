#pragma once
// How a line of an 8-bit file is shown, the same on every platform: as
// UTF-8 when its bytes are valid UTF-8, otherwise in the platform's 8-bit
// code page (the ANSI code page on Windows, Windows-1250 elsewhere, the
// code page of the tool's Romanian users). Only the display and the text
// put on the clipboard follow it: the bytes are cleaned and saved as they are.
#include <string_view>

namespace widgets {

// True when `bytes` are well-formed UTF-8: no stray or missing continuation
// byte, no overlong form, no encoded surrogate, nothing above U+10FFFF.
// A byte-order mark is an ordinary character. Reads the bytes once, copies nothing.
[[nodiscard]] bool showsAsUtf8(std::string_view bytes) noexcept;

}  // namespace widgets
