#pragma once
// How a line of an 8-bit file is shown, the same on every platform: as
// UTF-8 when its bytes are valid UTF-8, otherwise in the platform's 8-bit
// code page (the ANSI code page on Windows, Windows-1250 elsewhere, the
// code page of the tool's Romanian users). Only the display and the text
// put on the clipboard follow it: the bytes are cleaned and saved as they are.
#include <string_view>

#include "orbelin/text_encoding.hpp"

namespace components {

// True when `bytes` are well-formed UTF-8: no stray or missing continuation
// byte, no overlong form, no encoded surrogate, nothing above U+10FFFF.
// A byte-order mark is an ordinary character. Reads the bytes once, copies nothing.
[[nodiscard]] bool showsAsUtf8(std::string_view bytes) noexcept;

// How one whole line of a file is shown; a piece of it must be decoded the
// same way. Lines of UTF-16 files (held as WTF-8) show as the UTF-16 they
// were; lines of 8-bit files by showsAsUtf8, else in the 8-bit code page.
enum class LineDecoding { Utf8, CodePage, Wtf8 };
// Reads the line once and copies nothing, whatever its length.
[[nodiscard]] LineDecoding decodingOf(std::string_view line, orbelin::TextEncoding encoding) noexcept;

}  // namespace components
