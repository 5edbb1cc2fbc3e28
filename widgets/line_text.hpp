#pragma once
// How a stored line is shown: lines stay bytes; only their display is decoded.
#include <QString>
#include <string_view>

#include "orbelin/text_encoding.hpp"

namespace widgets {

// Lines of 8-bit files are shown as UTF-8 when they are valid UTF-8 and
// otherwise as Windows-1250, the code page of the tool's Romanian users.
// Lines of UTF-16 files (held as WTF-8) are shown as the UTF-16 they were.
QString displayText(std::string_view line, orbelin::TextEncoding encoding);

}  // namespace widgets
