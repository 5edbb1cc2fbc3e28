#pragma once
// Text crossing into Win32: UTF-8 strings of the contract become UTF-16,
// and lines (bytes) are decoded as their file stored them.
#include <cstddef>
#include <string>
#include <string_view>

#include "components/display_rule.hpp"
#include "orbelin/text_encoding.hpp"

namespace widgets {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

using components::LineDecoding;
// A piece of a line that starts and ends on character boundaries; the 8-bit
// code page is the ANSI code page.
[[nodiscard]] std::wstring displayPiece(std::string_view piece, LineDecoding decoding);
// Where a piece that starts at the character boundary `from` ends when it
// may hold at most `most` bytes: on a character boundary, after at least one
// character, at most at the line's end.
[[nodiscard]] std::size_t pieceEnd(std::string_view line, std::size_t from, std::size_t most, LineDecoding decoding);

// A line as shown.
std::wstring displayText(std::string_view line, orbelin::TextEncoding encoding);

}  // namespace widgets
