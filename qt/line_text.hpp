#pragma once
// How a stored line is shown: lines stay bytes; only their display is decoded.
#include <QString>
#include <cstddef>
#include <string_view>

#include "components/display_rule.hpp"
#include "orbelin/text_encoding.hpp"

namespace widgets {

// Lines of 8-bit files are shown by the shared display rule (showsAsUtf8):
// as UTF-8 when they are valid UTF-8 and otherwise as Windows-1250, the
// code page of the tool's Romanian users. Lines of UTF-16 files (held as
// WTF-8) are shown as the UTF-16 they were.
QString displayText(std::string_view line, orbelin::TextEncoding encoding);

using components::LineDecoding;
// A piece of a line that starts and ends on character boundaries; the 8-bit
// code page is Windows-1250.
QString displayPiece(std::string_view piece, LineDecoding decoding);
// Where a piece that starts at the character boundary `from` ends when it
// may hold at most `most` bytes: on a character boundary, past at least one
// character, at most at the line's end.
std::size_t pieceEnd(std::string_view line, std::size_t from, std::size_t most, LineDecoding decoding) noexcept;

}  // namespace widgets
